/*
 * Sends the text one UTF-16 unit at a time, then processes pending events.
 */
#include "Typing.h"
#include <QApplication>
#include <QTest>

void typeInto(QWidget* widget, const QString& text)
{
    for (QChar c : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QApplication::processEvents();
}
