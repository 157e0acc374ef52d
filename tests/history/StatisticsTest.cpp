// The statistics page's four views over a known set of archived and waiting orders.
#include "HistoryFixture.h"
#include "TForm1.h"

namespace {
// A paid order of 围巾 with the fixture's default province and city, which the region view shows as
// 浙江省 杭州市.
OrderLine paid(const QString& tid, const QString& payTime, const QString& phone, double money, int count)
{
    OrderLine line;
    line.tid = tid;
    line.payTime = payTime;
    line.mobile = phone;
    line.paid = money;
    // The same for every order, so the freight total also tells how many orders were counted:
    // 25.00 is five.
    line.freight = 5;
    // This replaces the whole of `extra`, so callers add their own columns after the call.
    line.extra = {{QStringLiteral("数量"), count}, {QStringLiteral("品名"), QStringLiteral("围巾")}};
    return line;
}

class StatisticsTest : public HistoryTest {
protected:
    void SetUp() override
    {
        HistoryTest::SetUp();
        // Archived: two orders of one buyer in 杭州 (one from a phone), one elsewhere, one
        // paid outside the span.
        OrderLine a1 = paid(QStringLiteral("A1"), QStringLiteral("2024-05-02 10:00:00"), QStringLiteral("111"), 100, 2);
        // The only order here that the last view counts as mobile; those marked pc and those
        // without a trade_from go to PC.
        a1.extra.insert(QStringLiteral("trade_from"), QStringLiteral("WAP,JHS"));
        a1.extra.insert(QStringLiteral("outb"), 1);
        OrderLine a2 = paid(QStringLiteral("A2"), QStringLiteral("2024-05-03 10:00:00"), QStringLiteral("111"), 50, 1);
        a2.extra.insert(QStringLiteral("outb"), 1);
        a2.extra.insert(QStringLiteral("品名"), QStringLiteral("帽子"));
        // Paid in the last second of the span, while `late` is paid one second after it: together
        // they pin that the end day counts in full and the next midnight does not.
        OrderLine b = paid(QStringLiteral("B"), QStringLiteral("2024-05-03 23:59:59"), QStringLiteral("222"), 20, 1);
        b.province = QStringLiteral("江苏省");
        b.city = QStringLiteral("南京市");
        b.extra.insert(QStringLiteral("trade_from"), QStringLiteral("pc"));
        b.extra.insert(QStringLiteral("outb"), 1);
        // The large amount and count would show at once in any total that let this order in.
        OrderLine late = paid(QStringLiteral("L"), QStringLiteral("2024-05-04 00:00:00"), QStringLiteral("333"), 999, 9);
        late.extra.insert(QStringLiteral("outb"), 2);
        archive({a1, a2, b, late});
        // Waiting: one not printed (counts), one closed (does not), one printed (counts
        // through the transfer).
        OrderLine waiting = paid(QStringLiteral("W"), QStringLiteral("2024-05-01 08:00:00"), QStringLiteral("222"), 30, 3);
        waiting.province = QStringLiteral("江苏省");
        waiting.city = QStringLiteral("南京市");
        OrderLine closed = paid(QStringLiteral("X"), QStringLiteral("2024-05-01 09:00:00"), QStringLiteral("444"), 70, 1);
        // Paid within the span, so only its state keeps its 70 out of the sums.
        closed.statu = QStringLiteral("已关闭");
        OrderLine justPrinted = paid(QStringLiteral("P"), QStringLiteral("2024-05-02 11:00:00"), QStringLiteral("555"), 10, 1);
        justPrinted.extra.insert(QStringLiteral("outb"), 1);
        orders({waiting, closed, justPrinted});
        // Set after the orders are stored and before any query; a test that needs another span
        // sets both dates again.
        Form1->DateTimePicker5->SetDate(StrToDate(QStringLiteral("2024-05-01")));
        Form1->DateTimePicker6->SetDate(StrToDate(QStringLiteral("2024-05-03")));
    }

    // Picks the view by its page index, 0 to 3, and then queries; the query button works on the
    // active page, so the page has to be set first.
    void run(int subPage)
    {
        Form1->PageControl2->SetActivePageIndex(subPage);
        Form1->SpeedButton48->Click();
    }

    // The rows of the last query, cells joined by a space and left in the view's own order, so a
    // comparison checks the sorting too. It moves the form's own table to its end.
    QStringList resultRows(const QStringList& fields) const
    {
        QStringList rows;
        TMemTableEh* t = Form1->MemTableEh4;
        for (t->First(); !t->Eof(); t->Next()) {
            QStringList cells;
            for (const QString& f : fields) cells << t->FieldByName(f)->AsString();
            rows << cells.join(' ');
        }
        return rows;
    }
};
}  // namespace

TEST_F(StatisticsTest, TheFourViewsCountArchivedAndWaitingOrdersOfTheSpan)
{
    run(0);
    // A1, A2, B archived; W waiting; P printed; not L (too late) nor X (closed).
    EXPECT_EQ(Form1->Label46->Caption(), QStringLiteral("5"));
    // 100 + 50 + 20 from the archive, 30 waiting and 10 just printed; the pieces below are 2 + 1 +
    // 1 + 3 + 1.
    EXPECT_EQ(Form1->Label47->Caption(), QStringLiteral("210.00"));
    EXPECT_EQ(Form1->Label48->Caption(), QStringLiteral("25.00"));
    EXPECT_EQ(Form1->Label49->Caption(), QStringLiteral("8"));

    run(1);
    // 围巾 takes 2 + 1 + 3 + 1 pieces from A1, B, W and P, for 100 + 20 + 30 + 10; 帽子 is A2 alone.
    EXPECT_EQ(resultRows({"品名", "Expr1001", "Expr1002"}), QStringList({"围巾 7 160", "帽子 1 50"}));

    run(2);
    // nick counts buyers and num orders: in 南京市 B and W share the phone 222, so two orders make
    // one buyer; in 杭州市 111 bought twice and 555 once.
    EXPECT_EQ(resultRows({"省", "城市", "nick", "num", "pay"}),
              QStringList({"江苏省 南京市 1 2 50", "浙江省 杭州市 2 3 160"}));

    run(3);
    // PC: buyers 222 (B, W) and 555 (P) and 111 (A2); mobile: 111 (A1).
    EXPECT_EQ(QStringList({Form1->Label53->Caption(), Form1->Label54->Caption(), Form1->Label55->Caption()}),
              QStringList({"3", "4", "110.00"}));
    // Buyer 111 counts on both sides, by A2 above and by A1 here, so the two buyer counts add up
    // to more than the three buyers there are.
    EXPECT_EQ(QStringList({Form1->Label56->Caption(), Form1->Label57->Caption(), Form1->Label58->Caption()}),
              QStringList({"1", "1", "100.00"}));

    // Nothing printed waits any more, and nothing of the run stays in the archive.
    EXPECT_EQ(orderColumn(QStringLiteral("select count(*) from shou where outb=1")), QStringList{"0"});
    EXPECT_EQ(archiveColumn(QStringLiteral("select count(*) from shou where outb=0")), QStringList{"0"});
}

TEST_F(StatisticsTest, AnEmptySpanShowsZeroOrdersAndEmptySums)
{
    Form1->DateTimePicker5->SetDate(StrToDate(QStringLiteral("2023-01-01")));
    Form1->DateTimePicker6->SetDate(StrToDate(QStringLiteral("2023-01-02")));
    run(0);
    EXPECT_EQ(Form1->Label46->Caption(), QStringLiteral("0"));
    // A sum over no rows is null in SQL, unlike a count, so the caption stays empty and does not
    // read 0.00.
    EXPECT_EQ(Form1->Label47->Caption(), QString());
    run(1);
    EXPECT_EQ(Form1->MemTableEh4->RecordCount(), 0);
}

TEST_F(StatisticsTest, MoneyIsShownToTheCent)
{
    // A hundred sales of 0.10 sum to 9.99999999999998 in binary fractions.
    std::vector<OrderLine> sales;
    for (int i = 0; i < 100; ++i) {
        // Each sale has its own tid, M0 to M99, so none can be taken for the same order brought
        // twice.
        OrderLine line = paid(QStringLiteral("M%1").arg(i), QStringLiteral("2024-06-01 10:00:00"), QStringLiteral("111"), 0.1, 1);
        // The freight is made just as uneven, so its total is tested for rounding along with the
        // money.
        line.freight = 0.1;
        line.extra.insert(QStringLiteral("outb"), 2);
        sales.push_back(line);
    }
    archive(sales);
    // Both dates the same is a span of one whole day, which the sales at 10:00 fall into.
    Form1->DateTimePicker5->SetDate(StrToDate(QStringLiteral("2024-06-01")));
    Form1->DateTimePicker6->SetDate(StrToDate(QStringLiteral("2024-06-01")));

    run(0);
    EXPECT_EQ(Form1->Label47->Caption(), QStringLiteral("10.00"));
    EXPECT_EQ(Form1->Label48->Caption(), QStringLiteral("10.00"));
    run(1);
    // The field is read as plain text, so an unrounded sum would show here as 9.99999999999998.
    EXPECT_EQ(resultRows({"品名", "Expr1002"}), QStringList{"围巾 10"});
    run(2);
    EXPECT_EQ(resultRows({"城市", "pay"}), QStringList{"杭州市 10"});
    run(3);
    EXPECT_EQ(Form1->Label55->Caption(), QStringLiteral("10.00"));
    // No sale came from a phone, so the mobile sum has no rows and stays empty.
    EXPECT_EQ(Form1->Label58->Caption(), QString());
}
