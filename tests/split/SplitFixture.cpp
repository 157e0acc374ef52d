#include "SplitFixture.h"
#include "TForm1.h"
#include "TForm10.h"
#include <QFile>
#include <sqlite3.h>

void SplitTest::TearDown()
{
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
    f->DateTimePicker1->SetDate(StrToDate(QStringLiteral("2024-05-01")));
    f->DateTimePicker2->SetDate(StrToDate(QStringLiteral("2024-05-31")));
    f->ComboBox1->SetText(QStringLiteral("00"));
    f->ComboBox2->SetText(QStringLiteral("00"));
    f->ComboBox3->SetText(QStringLiteral("23"));
    f->ComboBox4->SetText(QStringLiteral("59"));
    f->ComboBox5->SetItemIndex(0);
    f->TabControl2->SetTabIndex(0);
    f->TabControl2Change(f->TabControl2);
    f->SpeedButton22->Click();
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

namespace {
QList<QStringList> query(const QString& databaseFile, const QString& sql)
{
    QList<QStringList> rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_open(QFile::encodeName(databaseFile).constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            row << (sqlite3_column_type(st, c) == SQLITE_NULL
                        ? QStringLiteral("<null>")
                        : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
        rows << row;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}
}

QStringList SplitTest::column(const QString& name, const QString& where, const QString& orderBy)
{
    QStringList values;
    for (const QStringList& row :
         query(file(QStringLiteral("order.dba")), "select " + name + " from shou where " + where + " order by " + orderBy))
        values << row.value(0);
    return values;
}

QStringList SplitTest::allRows()
{
    QStringList rows;
    for (const QStringList& row : query(file(QStringLiteral("order.dba")), QStringLiteral("select * from shou order by id")))
        rows << row.join(QLatin1Char('|'));
    return rows;
}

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
