/*
 * Drives the whole program for the split tests: it writes orders to order.dba, starts the program
 * on them, opens the editor on one order and reads the database back with SQL. startWith comes
 * first, then openEditorOn, then tick or the handlers a test calls itself. column and allRows read
 * the file and not the grids, so they show what was saved.
 */
#include "SplitFixture.h"
#include "ListWindow.h"
#include "SqlRows.h"
#include "TForm1.h"
#include "TForm10.h"

void SplitTest::TearDown()
{
    // An answer still queued means that a dialog the test expected never came up.
    EXPECT_EQ(script.Pending(), 0) << "answers left unused";
    AppTest::TearDown();
}

void SplitTest::startWith(const std::vector<OrderLine>& lines)
{
    insertOrders(file(QStringLiteral("order.dba")), lines);
    answerLogin(script);
    startProgram();
    TForm1* f = Form1;
    f->CheckBox47->SetChecked(false);
    choosePaidBetween(QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"));
    f->SpeedButton22->Click();
    clickTab(f->TabControl2, 0);
    // Drops the dialogs logged during the start, so that a test's log holds only its own.
    script.ClearLog();
}

void SplitTest::openEditorOn(int id)
{
    ASSERT_TRUE(Form1->MemTableEh1->Locate(QStringLiteral("id"), id)) << "order row " << id << " is not listed";
    if (Form10->SpeedButton12->Caption() == QStringLiteral("更多︾")) Form10->SpeedButton12Click(Form10->SpeedButton12);
    Form1->MenuItem3Click(Form1->MenuItem3);
    ASSERT_TRUE(Form10->Visible());
}

void SplitTest::tick(int recNo)
{
    Form10->MemTableEh1->SetRecNo(recNo);
    Form10->DBGridEh1CellClick(Form10->DBGridEh1->Columns()->Items(0));
}

// All three strings go into the SQL as they are, so name may be an expression such as tid||'
// '||数量.
QStringList SplitTest::column(const QString& name, const QString& where, const QString& orderBy)
{
    QStringList values;
    for (const QStringList& row :
         sqlRows(file(QStringLiteral("order.dba")), "select " + name + " from shou where " + where + " order by " + orderBy))
        values << row.value(0);
    return values;
}

QStringList SplitTest::allRows()
{
    QStringList rows;
    for (const QStringList& row : sqlRows(file(QStringLiteral("order.dba")), QStringLiteral("select * from shou order by id")))
        rows << row.join(QLatin1Char('|'));
    return rows;
}

// A line after the first gets gid 3, the name 已合并 and total count 0. parcelLine(10, "Q1", 1, 1,
// "T恤", 5, 12) gives gid 0, items "T恤 *5" and total count 5.
OrderLine parcelLine(int id, const QString& tid, int orderno, int ordercount, const QString& item, int quantity,
                     double price)
{
    OrderLine line;
    line.tid = tid;
    line.orderno = orderno;
    line.ordercount = ordercount;
    line.gid = orderno == 1 ? 0 : 3;
    line.orderNumber = tid;
    line.name = orderno == 1 ? QStringLiteral("张三") : QStringLiteral("已合并");
    line.nick = QStringLiteral("buyer-") + tid;
    line.mobile = QStringLiteral("13800000001");
    line.phone = QStringLiteral("0571-1234567");
    line.items = QStringLiteral("%1 *%2").arg(item).arg(quantity);
    line.totalCount = orderno == 1 ? quantity : 0;
    line.extra = {{QStringLiteral("id"), id},
                  {QStringLiteral("详细地址"), QStringLiteral("文三路1号")},
                  {QStringLiteral("品名"), item},
                  {QStringLiteral("规格"), QStringLiteral("标准")},
                  {QStringLiteral("数量"), quantity},
                  {QStringLiteral("单价"), price}};
    return line;
}
