// Files with a broken row, imported on every road as the seller imports them: a row that
// never ends, a quote never closed (on the road whose files quote), a cell or a row past
// its limit. The import stops at the broken row with a message naming the limit and the
// line, keeps the whole orders its road keeps before a refused row, and stores nothing
// of the broken row or after it.
#include "AppFixture.h"
#include "DialogScript.h"
#include "Gbk.h"
#include "ImportRoads.h"
#include "QtWindowDriver.h"
#include "ReportFiles.h"
#include "RowLimits.h"
#include "TestFiles.h"
#include "TForm1.h"
#include "TForm18.h"
#include "TForm21.h"
#include "TMyThread.h"

namespace {

enum class Broken { NoLineEnd, UnclosedQuote, UnclosedQuoteBeforeMegabytes, HugeCell, RowEndPastLimit };

// The files hold orders 0 to 5, one row each; order 2's row, on line 4, is the broken one.
constexpr int kOrders = 6;
constexpr int kBroken = 2;
constexpr int kBrokenLine = 4;

// `cells` cells of `size` bytes each, every one after a comma, quoted as the reports
// quote them or not.
QByteArray cells(int count, int size, bool quoted)
{
    const QByteArray cell = quoted ? '"' + QByteArray(size, 'x') + '"' : QByteArray(size, 'x');
    QByteArray all;
    for (int k = 0; k < count; ++k) all += ',' + cell;
    return all;
}

// What makes the row broken when put at its end: a file's worth of short cells, or 1.5 MB
// of cells each within the cell's limit.
QByteArray endOfBrokenRow(Broken broken, bool quoted)
{
    if (broken == Broken::NoLineEnd) return cells(200000, 9, quoted);
    if (broken == Broken::RowEndPastLimit) return cells(30, 50000, quoted);
    return {};
}

QString csvRow(int n)
{
    return QStringLiteral("N%1,张%1,13800000000,浙江省杭州市西湖区文三路%1号,货%1\r\n").arg(n);
}

// The broken row of a CSV file or a fixed layout, `start` its first cells, with its line
// end where it has one.
QByteArray brokenLine(Broken broken, const QByteArray& start, const QByteArray& rest)
{
    switch (broken) {
    case Broken::HugeCell: return start + ',' + QByteArray(100000, 'x') + ',' + rest + "\r\n";
    case Broken::UnclosedQuote:
    case Broken::UnclosedQuoteBeforeMegabytes: return start + ",\"A2," + rest + "\r\n";
    case Broken::NoLineEnd: return start + ",A2," + rest + endOfBrokenRow(broken, false);
    case Broken::RowEndPastLimit: return start + ",A2," + rest + endOfBrokenRow(broken, false) + "\r\n";
    }
    return {};
}

QByteArray mappedCsv(Broken broken)
{
    QByteArray text = toGbk(QStringLiteral("订单号,收件人,电话,地址,品名\r\n") + csvRow(0) + csvRow(1));
    text += brokenLine(broken, "N2,Z2,13800000000", "G2");
    if (broken == Broken::NoLineEnd) return text;
    for (int n = kBroken + 1; n < (broken == Broken::UnclosedQuoteBeforeMegabytes ? 50000 : kOrders); ++n) text += toGbk(csvRow(n));
    return text;
}

QList<ReportOrderRow> orderRows()
{
    QList<ReportOrderRow> rows;
    for (int n = 0; n < kOrders; ++n) {
        ReportOrderRow row;
        row.number = row.recipient = madeOrderNumber(n);
        rows << row;
    }
    return rows;
}

// A report of the platform with its row `kBroken` broken: a cell of 100 KB, or cells put
// at its end (the file then ends there when the row is not to end).
QByteArray report(Broken broken, bool items)
{
    QByteArray bytes;
    if (items) {
        QList<ReportItemRow> rows;
        for (int n = 0; n < kOrders; ++n) rows << ReportItemRow{madeOrderNumber(n), QStringLiteral("10")};
        if (broken == Broken::HugeCell) rows[kBroken].attributes = QString(100000, u'x');
        bytes = itemReport(rows);
    } else {
        QList<ReportOrderRow> rows = orderRows();
        if (broken == Broken::HugeCell) rows[kBroken].address += QString(100000, u'x');
        bytes = orderReport(rows);
    }
    // Each row begins with CR LF and ="; the file ends with CR LF.
    qsizetype end = 0;
    for (int k = 0; k <= kBroken + 1; ++k) end = bytes.indexOf("\r\n=\"", end + 1);
    if (broken == Broken::NoLineEnd) return bytes.left(end) + endOfBrokenRow(broken, true);
    return bytes.insert(end, endOfBrokenRow(broken, true));
}

QString templateRow(int n) { return QStringLiteral("N%1,13800000000,浙江省杭州市西湖区文三路%1号,货%1,红,1,备注\r\n").arg(n); }

QByteArray fixedLayout(Broken broken)
{
    QByteArray text = toGbk(QStringLiteral("收件人,电话,地址,品名,规格,数量,备注\r\n") + templateRow(0) + templateRow(1));
    text += brokenLine(broken, "N2,13800000000", "G2,R,1,M");
    if (broken == Broken::NoLineEnd) return text;
    for (int n = kBroken + 1; n < kOrders; ++n) text += toGbk(templateRow(n));
    return text;
}

QString refusal(Broken broken, const QString& file)
{
    const RowLimits limits;
    switch (broken) {
    case Broken::UnclosedQuote: return quoteNotClosed(file, kBrokenLine);
    case Broken::HugeCell: return limits.cellTooLong(file, kBrokenLine);
    default: return limits.rowTooLong(file, kBrokenLine);
    }
}

QStringList firstOrders(Road road, int count)
{
    QStringList numbers;
    for (int n = 0; n < count; ++n) numbers << orderNumberOf(road, n);
    return numbers;
}

} // namespace

class BrokenRowTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        answerLogin(script);
        startProgram();
        Form1->CheckBox47->SetChecked(false);
    }
    void TearDown() override
    {
        QtWindowDriver::waitFor([] { return Form1->mergeThread == nullptr; });
        AppTest::TearDown();
    }

    QString written(const char* name, const QByteArray& bytes)
    {
        const QString path = file(QString::fromUtf8(name));
        writeBytes(path, bytes);
        return path;
    }

    DialogScript script;
};

TEST_F(BrokenRowTest, ABrokenRowStopsTheImportThereNamingItsLineAndTheLimit)
{
    const char* const brokenNames[] = {"no line end", "unclosed quote", "unclosed quote before megabytes of rows",
                                       "huge cell", "row end past the limit"};
    for (Road road : {Road::Mapped, Road::OrderReport, Road::ItemReport, Road::FixedTemplate}) {
        for (Broken broken : {Broken::NoLineEnd, Broken::UnclosedQuote, Broken::UnclosedQuoteBeforeMegabytes,
                              Broken::HugeCell, Broken::RowEndPastLimit}) {
            // Only the mapped road's CSV quotes its cells: the reports end a field at the
            // next quote whatever it is, and the fixed layout takes a quote as text.
            const bool quoting = road == Road::Mapped;
            if (!quoting && (broken == Broken::UnclosedQuote || broken == Broken::UnclosedQuoteBeforeMegabytes)) continue;
            SCOPED_TRACE(std::string(roadName(road)) + ", " + brokenNames[int(broken)]);
            execSql("order.dba", "delete from shou");
            script.ClearLog();
            script.Answer(IDOK);

            Form1->SpeedButton57->Click();   // 订单导入
            (reports(road) ? Form18->RadioButton1 : Form18->RadioButton2)->SetChecked(true);
            Form18->Edit1->SetText(!reports(road)             ? QString()
                                   : road == Road::ItemReport ? written("orders.csv", orderReport(orderRows()))
                                                              : written("orders.csv", report(broken, false)));
            Form18->Edit2->SetText(road == Road::Mapped          ? written("mapped.csv", mappedCsv(broken))
                                   : road == Road::FixedTemplate ? written("orders.txt", fixedLayout(broken))
                                   : road == Road::ItemReport    ? written("items.csv", report(broken, true))
                                                                 : QString());
            Form18->SpeedButton6->Click();
            if (road == Road::Mapped) {
                ASSERT_TRUE(QtWindowDriver::waitFor([] { return !Form18->Timer2->Enabled(); }));
                ASSERT_TRUE(Form21->Visible());
                Form21->SpeedButton3->Click();
            }
            ASSERT_TRUE(QtWindowDriver::waitFor([] {
                return !TMyThread::running() && !Form21->Timer1->Enabled() && Form1->mergeThread == nullptr;
            }));

            const QStringList stored = queryColumn("order.dba", QStringLiteral("select %1 from shou order by id").arg(numberColumn(road)));
            ASSERT_EQ(script.Texts().size(), 1) << stored.join(',').toStdString();
            const QString told = script.Texts()[0];
            if (road == Road::Mapped) {
                // The batch under way goes whole: the orders stored are the first ones, as
                // many as the message says.
                EXPECT_LE(stored.size(), kBroken);
                EXPECT_EQ(stored, firstOrders(road, int(stored.size())));
                EXPECT_EQ(told, QStringLiteral("导入出错：%1\n已导入订单数量：%2\n文件从第%3条记录起未导入。")
                                    .arg(refusal(broken, QStringLiteral("文件")))
                                    .arg(stored.size())
                                    .arg(stored.size() + 1));
            } else if (road == Road::ItemReport) {
                // The order report is stored whole; of the items, the orders before the
                // broken row's, save the one it may belong to.
                EXPECT_EQ(stored, firstOrders(road, kOrders));
                EXPECT_EQ(queryColumn("order.dba", "select tid from shou where 单价>0"), firstOrders(road, 1));
                EXPECT_EQ(told, QStringLiteral("导入失败：%1\n已导入订单数量：%2\n已导入宝贝数量：1\n宝贝报表从第2条记录起未导入。")
                                    .arg(refusal(broken, QStringLiteral("宝贝报表")))
                                    .arg(kOrders));
            } else {
                // Every order before the broken row is stored.
                EXPECT_EQ(stored, firstOrders(road, kBroken));
                const QString file = road == Road::OrderReport ? QStringLiteral("订单报表") : QStringLiteral("文件");
                EXPECT_EQ(told, QStringLiteral("导入失败：%1\n已导入订单数量：%2\n%3从第%4条记录起未导入。")
                                    .arg(refusal(broken, file))
                                    .arg(kBroken)
                                    .arg(file)
                                    .arg(kBroken + 1));
            }
        }
    }
}
