#pragma once
// The program on the orders page with five waiting orders (甲一 ... 戊五, T1 ... T5,
// numbers ZT1 ... ZT5), the real print library in its folder and the paper template
// 中通快递 current, printing to a queue of the print server CUPS_SERVER names.
#include "AppFixture.h"
#include "DialogScript.h"
#include <QStringList>

class QWidget;

class PrintRoadFixture : public AppTest {
protected:
    // Lays the orders and the library out and starts the program.
    void startOnOrders(const QString& queue, const QStringList& printedBefore);
    void pressPrint();
    // The pages `printedFiles` holds beyond those there at the start, in job order, once
    // `count` have come.
    QStringList printed(const std::function<QStringList()>& printedFiles, int count);
    // The names of the orders marked printed, in tid order.
    QStringList marked() const;
    // The print marks of the row `where` selects: 快单打印 (1 or 0), outb, print time ("-" none).
    QString marks(const QString& where) const;

    // The texts of the program's message boxes since the script's log was cleared.
    QStringList boxes() const;

    static QString pdfText(const QString& file);
    static void click(QWidget* window, const QString& caption);

    QStringList before;
    DialogScript script;
};
