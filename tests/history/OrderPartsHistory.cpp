/*
 * Seeds order.dba with a downloaded order X and a typed order WS, then starts the program on them.
 * The rows, and with `upgraded` the older table layouts, must be in place before startProgram, so
 * the program meets them as data already on disk. Automatic merging is switched off last, once the
 * form exists.
 */
#include "OrderPartsHistory.h"
#include <QDateTime>

namespace {
// A downloaded single-line order: ten T恤 at 10.
OrderLine tenShirts()
{
    OrderLine line;
    line.tid = QStringLiteral("X");
    line.name = QStringLiteral("张三");
    line.mobile = QStringLiteral("13800138000");
    line.carrier = QStringLiteral("中通快递");
    line.items = QStringLiteral("T恤 *10");
    line.totalCount = 10;
    // Ten units at 10.0 each; keep it equal to 数量 times 单价 when changing either.
    line.paid = 100;
    line.extra = {{QStringLiteral("id"), 11},
                  {QStringLiteral("oid"), QStringLiteral("X")},
                  {QStringLiteral("详细地址"), QStringLiteral("文三路1号")},
                  {QStringLiteral("品名"), QStringLiteral("T恤")},
                  {QStringLiteral("数量"), 10},
                  {QStringLiteral("单价"), 10.0}};
    return line;
}

// An order the seller typed in the editor: two lines, no platform line numbers.
std::vector<OrderLine> typedOrder()
{
    std::vector<OrderLine> lines;
    int id = 21;
    for (const char* item : {"衬衫", "裤子"}) {
        OrderLine line = tenShirts();
        line.tid = QStringLiteral("WS");
        // Taken from id before the id++ below: 21 gives row 1, 22 gives row 2.
        line.orderno = id - 20;
        line.ordercount = 2;
        line.gid = line.orderno == 1 ? 0 : 3;
        line.name = line.orderno == 1 ? QStringLiteral("张三") : QString();
        line.items = QStringLiteral("-");
        line.totalCount = line.orderno == 1 ? 2 : 0;
        // Order totals sit on the head row only: 2 units at 25.0 make 50, and the second row holds
        // 0.
        line.paid = line.orderno == 1 ? 50 : 0;
        // Replaces the whole map copied from tenShirts, so X's oid does not carry over to WS.
        line.extra = {{QStringLiteral("id"), id++},
                      {QStringLiteral("channel"), QStringLiteral("OTHERS")},
                      {QStringLiteral("详细地址"), QStringLiteral("文三路1号")},
                      {QStringLiteral("品名"), QString::fromUtf8(item)},
                      {QStringLiteral("数量"), 1},
                      {QStringLiteral("单价"), 25.0}};
        lines.push_back(line);
    }
    return lines;
}
}  // namespace

void OrderPartsHistoryTest::start(bool upgraded)
{
    std::vector<OrderLine> lines = typedOrder();
    lines.insert(lines.begin(), tenShirts());
    insertOrders(file(orderDb), lines);
    // The shop authorised on the relay's second base too, for the download through its interface.
    execSql(orderDb, QStringLiteral("update tuser set sess='S1',快递='ZTO',ver=1,resess='r-1',retime='%1'")
                         .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    if (upgraded) {
        olderOrderLayoutUpgraded();
        for (const char* column : {"typedfor", "owncod", "ownother", "ownins", "ownpost", "ownpaid"})
            execSql(archiveDb, QStringLiteral("ALTER TABLE shou DROP COLUMN ") + QLatin1String(column));
    }
    answerLogin(script);
    startProgram();
    // A failure here returns from start() alone; a caller has to check HasFatalFailure() before
    // going on.
    ASSERT_FALSE(Application->Terminated());
    Form1->CheckBox47->SetChecked(false);   // the splits refuse to work under automatic merging
}
