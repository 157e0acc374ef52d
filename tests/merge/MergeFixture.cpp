/*
 * Seeds the order database, starts the program on it, runs a merge pass and reads the outcome back
 * with SQL. openWith comes first, since it inserts the rows, scripts the login, starts the program
 * and resets the options; a test changes an option only after it. The query helpers read order.dba
 * itself, not the grid, so they show what the pass stored. Their arguments are spliced into the
 * SQL unescaped, so a quote inside a value must already be doubled.
 */
#include "MergeFixture.h"
#include "DialogScript.h"
#include "ListWindow.h"
#include "MergeDoors.h"
#include "SqlRows.h"
#include "TForm1.h"
#include <QFileInfo>

void MergeTest::openWith(const std::vector<OrderLine>& lines)
{
    insertOrders(file(QStringLiteral("order.dba")), lines);
    DialogScript login;
    answerLogin(login);
    startProgram();
    showWaitingOrders();
}

void MergeTest::showWaitingOrders()
{
    TForm1* f = Form1;
    choosePaidBetween(QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"));
    f->SpeedButton22->Click();
    for (TCheckBox* box : {f->CheckBox40, f->CheckBox41, f->CheckBox43, f->CheckBox45}) box->SetChecked(true);
    // These are reset explicitly because a second call within a test must undo whatever that test
    // ticked.
    for (TCheckBox* box : {f->CheckBox42, f->CheckBox44, f->CheckBox84, f->CheckBox49}) box->SetChecked(false);
    f->ComboBox12->SetItemIndex(0);
    f->CheckBox47->SetChecked(true);
}

void MergeTest::runPass(MergeRunner runner)
{
    if (runner == MergeRunner::UserInterface) closeEditorOnCurrentOrder();
    else runIntakeMergePass();
}

QList<QStringList> MergeTest::stored(const QString& columns, const QString& where)
{
    return sqlRows(file(QStringLiteral("order.dba")), "select " + columns + " from shou where " + where + " order by id");
}

QStringList MergeTest::column(const QString& tid, const QString& name)
{
    QList<QStringList> rows = stored("orderno," + name, "tid='" + tid + "'");
    // orderno arrives as text, so it is compared as a number; as strings "10" would sort before
    // "2".
    std::sort(rows.begin(), rows.end(), [](const QStringList& a, const QStringList& b) { return a[0].toInt() < b[0].toInt(); });
    QStringList values;
    for (const QStringList& row : rows) values << row[1];
    return values;
}

int MergeTest::rows(const QString& where) const
{
    return queryValue("order.dba", QStringLiteral("select count(*) from shou where ") + where).toInt();
}

int MergeTest::ordersInPart() const
{
    // A tid is whole when each of its rows carries an ordercount equal to the number of rows. Two
    // rows holding 2 and 1 fail on the minimum. The sum counts rows still marked "-": 1 of 2 is
    // neither 0 nor 2, so that parcel counts as half described.
    return queryValue("order.dba", QStringLiteral("select count(*) from (select tid from shou group by tid having "
                                                  "count(*)<>max(ordercount) or count(*)<>min(ordercount) or "
                                                  "sum(内件信息='-') not in (0,count(*)))"))
        .toInt();
}

bool MergeTest::noteLeft() const { return QFileInfo(file(QStringLiteral("mergestop.txt"))).isFile(); }

void MergeTest::expectPairsMergedWhole(int recipients)
{
    EXPECT_EQ(rows(QStringLiteral("ordercount=2")), 2 * recipients);
    EXPECT_EQ(queryValue("order.dba", "select count(distinct tid) from shou").toInt(), recipients);
    EXPECT_EQ(rows(QStringLiteral("内件信息='-'")), 0);
    for (int orderno : {1, 2}) {
        const QStringList texts =
            queryColumn("order.dba", QStringLiteral("select distinct 内件信息 from shou where orderno=%1").arg(orderno));
        // ASSERT leaves only this function, so the caller carries on after a failure here.
        ASSERT_EQ(texts.size(), 1) << texts.join(" | ").toStdString();
        EXPECT_TRUE(texts[0].contains(QStringLiteral("上衣")) && texts[0].contains(QStringLiteral("裤子"))) << texts[0].toStdString();
    }
    EXPECT_FALSE(noteLeft());
}

std::vector<OrderLine> pairsOfOrders(int recipients)
{
    std::vector<OrderLine> lines;
    for (int r = 0; r < recipients; ++r)
        for (int k = 0; k < 2; ++k) {
            OrderLine line = waitingLine(QString::number(100000 + 2 * r + k), QStringLiteral("收件人%1").arg(r),
                                         k ? QStringLiteral("裤子") : QStringLiteral("上衣"), QString(), 1, 10);
            // Replaces the number waitingLine gives to everyone; zero-padding keeps eight digits,
            // so recipient 3 has orders 100006 and 100007 and mobile 13900000003.
            line.mobile = QStringLiteral("139%1").arg(r, 8, 10, QLatin1Char('0'));
            lines.push_back(line);
        }
    return lines;
}

OrderLine waitingLine(const QString& tid, const QString& recipient, const QString& item, const QString& variant,
                      int quantity, double paid)
{
    OrderLine line;
    line.tid = tid;
    line.name = recipient;
    line.nick = QStringLiteral("buyer-") + tid;
    // Phone numbers and address are the same on every line, so lines with equal recipient names
    // count as one recipient and merge.
    line.mobile = QStringLiteral("13800000001");
    line.phone = QStringLiteral("0571-1234567");
    line.items = QStringLiteral("-");
    line.paid = paid;
    line.totalCount = quantity;
    line.extra = {{QStringLiteral("详细地址"), QStringLiteral("文三路1号")},
                  {QStringLiteral("品名"), item},
                  {QStringLiteral("规格"), variant},
                  {QStringLiteral("数量"), quantity}};
    return line;
}

std::string runnerName(const ::testing::TestParamInfo<MergeRunner>& info)
{
    return info.param == MergeRunner::UserInterface ? "UserInterface" : "Worker";
}
