#pragma once
// The program speaks Chinese whatever the system's locale (a fresh Linux install often
// has only C.UTF-8): the dates and sizes of Qt's file dialogs, their texts, the buttons
// of message boxes and the language the browser asks its pages for.

// Before the application object, which reads the system's locale once: Qt takes zh_CN
// as the system's and the default locale. The environment is left as it was, so the
// programs started from this one (the archiver, the print tools) keep the system's.
void chooseChineseLocale();

// After the application object: Qt's own texts in Chinese.
void installChineseTexts();

// After the application object, which hands the C library the system's locale: the C
// library's numbers (ours and those of the libraries under us) keep the decimal point
// the databases and files are written with, also where the system writes a comma.
void keepNumbersWithPoint();
