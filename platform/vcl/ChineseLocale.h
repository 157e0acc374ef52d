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
