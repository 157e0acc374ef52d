#pragma once
// Typing as a user types, for any text: QTest's own key clicks take ASCII only.
#include <QString>

class QWidget;

// Key by key, as the keyboard (or an input method, for Chinese) delivers characters,
// to the widget that has the keyboard: a line edit, or an editable combo box.
void typeInto(QWidget* widget, const QString& text);
