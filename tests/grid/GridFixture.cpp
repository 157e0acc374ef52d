/*
 * Stores generated orders, starts the program on them and lets a test tick, read and click its
 * order list. start() comes before the methods that use the list, since they work on Form1. Ticks
 * are written straight to the database and the list is then read again; gridColumn reads the list,
 * storedTicks the database.
 */
#include "GridFixture.h"
#include "TForm1.h"
#include "WaitingOrdersList.h"

OrderLine waitingOrder(int n, const QString& nick)
{
    OrderLine o;
    o.tid = QStringLiteral("T%1").arg(n, 3, 10, QLatin1Char('0'));
    // n is the minute, so it must stay below 60: 7 gives 10:07:00.
    o.payTime = QStringLiteral("2024-05-03 10:%1:00").arg(n, 2, 10, QLatin1Char('0'));
    o.nick = nick;
    o.name = QStringLiteral("收件人%1").arg(n);
    o.items = QStringLiteral("商品%1").arg(n);
    return o;
}

void GridTest::start(const std::vector<OrderLine>& lines)
{
    insertOrders(file(QStringLiteral("order.dba")), lines);
    detailsRecNo = 0;  // as at the program's start
    answerLogin(script);
    startProgram();
    listOrders();
    script.ClearLog();
}

void GridTest::listOrders(const QString& field, const QString& value) { listWaitingOrdersOfMay(field, value); }

void GridTest::tickWhere(const QString& condition)
{
    execSql(QStringLiteral("order.dba"), QStringLiteral("update shou set gid=1 where ") + condition);
    Form1->reloadListRows(1);
}

QStringList GridTest::storedTicks(const QString& database) const
{
    return queryColumn(database, QStringLiteral("select tid||'/'||orderno||'='||gid from shou order by tid,orderno"));
}

QStringList GridTest::gridColumn(const QString& field) const
{
    QStringList values;
    TMemTableEh* rows = Form1->MemTableEh1;
    const int at = rows->RecNo();
    for (rows->First(); !rows->Eof(); rows->Next()) values << rows->FieldByName(field)->AsString();
    // Reading moved the current row, so it is put back; an empty list has none to return to.
    if (at > 0) rows->SetRecNo(at);
    return values;
}

void GridTest::clickCell(int recNo, int column)
{
    Form1->MemTableEh1->SetRecNo(recNo);
    Form1->DBGridEh1->SetSelectedIndex(column);
    Form1->DBGridEh1->OnCellClick(Form1->DBGridEh1->Columns()->Items(column));
}
