#pragma once
// The whole program started on waiting orders of May 2024, automatic merging off,
// and the order editor opened on one order with its item area expanded, as the
// order menu's 拆分订单 does.
#include "AppFixture.h"
#include "DialogScript.h"
#include "OrderGenerator.h"
#include <QStringList>
#include <ostream>

class SplitTest : public AppTest {
protected:
    void TearDown() override;

    // Writes the lines, starts the program and lists the waiting orders of May.
    void startWith(const std::vector<OrderLine>& lines);
    // Puts the order grid on the row of `id` and opens the editor on its order.
    void openEditorOn(int id);
    // Ticks the editor's item row at `recNo` (1-based) as a click on its tick cell does.
    void tick(int recNo);

    // One column of shou, one value per row, ordered by `orderBy`.
    QStringList column(const QString& name, const QString& where, const QString& orderBy = QStringLiteral("id"));
    // Every row of shou as text: what a refused action must leave alone.
    QStringList allRows();

    DialogScript script;
};

// One line of a parcel for 张三 at one address, paid 2024-05-03.
OrderLine parcelLine(int id, const QString& tid, int orderno, int ordercount, const QString& item, int quantity,
                     double price);

// Failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
