#pragma once
// The import worker started as the import window starts it, on files the test writes
// into the program folder, with the main window, the progress box and the import
// window in place; automatic merging is off, so the rows stay as the import wrote them.
#include "AppFixture.h"
#include "TMyThread.h"

#include <QList>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

class ImportTest : public AppTest {
protected:
    void SetUp() override;

    QString writeFile(const QString& name, const QByteArray& bytes);
    // Starts the worker and returns once it, and the merge pass it hands over to, ended.
    void runImport(ImportMode mode, const QString& edit1, const QString& edit2);
    // Rows of shou, one list of the columns per row, in id order.
    QList<QStringList> rows(const QString& columns, const QString& where = QStringLiteral("1=1"));
    // The text the progress box ended with, when it ended as a notice.
    QString notice() const;
};
