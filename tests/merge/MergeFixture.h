#pragma once
// The program started and logged in, the orders page ready for a merge pass: waiting
// orders paid in May 2024, the list shown through 查询 on the status tab 未打印, the
// item text options at their defaults (品名, 规格属性, *数量, 多项 with 换行), and the
// pass run on either thread.
#include "AppFixture.h"
#include "Merge.h"
#include "OrderGenerator.h"
#include <QStringList>

class MergeTest : public AppTest {
protected:
    // Writes the lines and shows the waiting orders of May.
    void openWith(const std::vector<OrderLine>& lines);
    // 查询 on the waiting orders of May with the default options.
    void showWaitingOrders();
    // The pass as the editor's 确定 runs it or as an intake starts it (the worker);
    // returns once it has ended.
    void runPass(MergeRunner runner);

    // Rows of shou as text, one list of `columns` per row, in id order.
    QList<QStringList> stored(const QString& columns, const QString& where = QStringLiteral("1=1"));
    // One column of the rows of a tid, in orderno order.
    QStringList column(const QString& tid, const QString& name);
};

// A line as the intake writes it: the head of its own group, its item text marked "-",
// for a recipient at one address.
OrderLine waitingLine(const QString& tid, const QString& recipient, const QString& item, const QString& variant,
                      int quantity, double paid = 0);

// Runner names for parameterised tests.
std::string runnerName(const ::testing::TestParamInfo<MergeRunner>& info);
