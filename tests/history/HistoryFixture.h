#pragma once
// The history and statistics pages over orders written straight into the archive
// (backup.dba) and the order database, with the main window and its status window.
#include "AppFixture.h"
#include "OrderGenerator.h"
#include <QStringList>

class HistoryTest : public AppTest {
protected:
    void SetUp() override;
    // The print-time window 2024-05-01 00:00 to 2024-05-07 23:59.
    static void chooseFirstWeekOfMay();
    void archive(const std::vector<OrderLine>& lines) { insertOrders(file(QStringLiteral("backup.dba")), lines); }
    void orders(const std::vector<OrderLine>& lines) { insertOrders(file(QStringLiteral("order.dba")), lines); }
    // Sets field, value and exact or fuzzy and clicks 查询 (the window is 2024-05-01 00:00
    // to 2024-05-07 23:59 on the print time unless a test changes it).
    void query(const QString& field, const QString& value, bool exact = true);
    // The tids the history grid lists, in grid order.
    QStringList listed() const;
    QStringList archiveColumn(const QString& sql) const { return queryColumn(QStringLiteral("backup.dba"), sql); }
    QStringList orderColumn(const QString& sql) const { return queryColumn(QStringLiteral("order.dba"), sql); }
};

// A single-line order printed on 2024-05-03 12:00, archived as the transfer leaves it.
OrderLine archived(const QString& tid);
std::vector<OrderLine> concat(std::initializer_list<std::vector<OrderLine>> parts);
