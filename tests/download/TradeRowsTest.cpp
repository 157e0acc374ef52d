// Trade records into order lines: what one downloaded page leaves in shou.
#include "DownloadFixture.h"
#include "FormBody.h"
#include "Gbk.h"
#include "SellerPrintTest.h"
#include "SqlRows.h"
#include "TForm1.h"
#include "TForm14.h"
#include <algorithm>

namespace {
// Trade pages are built in memory, served by a fake relay and downloaded through the program's own
// window, and the tests then compare the rows stored in the table shou. A test first registers its
// answers, then opens the orders page, then downloads; assertions read both the database and the
// requests the relay recorded. The two helpers read rows back: one finds a single row by oid, the
// other lists a column of a whole trade. Tests that need a printed waybill run on the derived
// fixture, which adds the seller's numbering and printing steps.
class TradeRowsTest : public DownloadTest {
protected:
    // The columns of the row of a line (by oid).
    QStringList line(const QString& oid, const QStringList& columns)
    {
        // Apostrophes are doubled so that the oid stays one SQL literal: Q'1"x-1 is sent as
        // 'Q''1"x-1'.
        const QList<QStringList> rows =
            stored(columns.join(','), QStringLiteral("oid='") + QString(oid).replace('\'', QStringLiteral("''")) + '\'');
        // A method that returns a value can't use ASSERT. With no row found, value(0) gives an
        // empty list, so the caller's comparison fails too instead of reading out of range.
        EXPECT_EQ(rows.size(), 1) << oid.toStdString();
        return rows.value(0);
    }
    // One column of the rows of a trade, in line order.
    QStringList column(const QString& tid, const QString& name)
    {
        // The rows are found by 订单号 and not by tid, because a merge gives a row its parcel's tid.
        // orderno comes first in the select as the sort key. The trade number goes into the
        // literal as it is, so it must hold no apostrophe.
        QList<QStringList> rows = stored(QStringLiteral("orderno,") + name, QStringLiteral("订单号='") + tid + '\'');
        std::stable_sort(rows.begin(), rows.end(),
                         [](const QStringList& a, const QStringList& b) { return a[0].toInt() < b[0].toInt(); });
        QStringList values;
        for (const QStringList& row : rows) values << row[1];
        return values;
    }
};

// Gives the trade one line per pair, in the order of the list: the second pair sets lines[1]. The
// trade's own payment is left as fakeTrade made it, so the fees here matter only as refund
// amounts.
FakeTrade withLines(const QString& tid, std::initializer_list<std::pair<const char*, const char*>> refunds)
{
    FakeTrade t = fakeTrade(tid, int(refunds.size()));
    int i = 0;
    for (const auto& [status, fee] : refunds) {
        t.lines[i].refund = QString::fromLatin1(status);
        // The index moves on in the second assignment, so that status and fee land on the same
        // line.
        t.lines[i++].totalFee = QString::fromLatin1(fee);
    }
    return t;
}
}

TEST_F(TradeRowsTest, EachLineBecomesAHeadRowAndTheTradeValuesStayOnItsFirst)
{
    // Each fee has a different value, so a fee stored in another's column would show.
    FakeTrade three = fakeTrade(QStringLiteral("A1"), 3);
    three.postFee = QStringLiteral("8.00");
    three.yfxFee = QStringLiteral("0.90");
    three.codFee = QStringLiteral("1.50");
    three.phone = QStringLiteral("0571-88886666");
    FakeTrade refunded = withLines(QStringLiteral("R1"), {{"NO_REFUND", "50.00"}, {"SUCCESS", "30.00"}, {"CLOSED", "5.00"}});
    refunded.lines[0].meal = QStringLiteral("套餐A");
    refunded.lines[0].sku = QStringLiteral("颜色:红");
    refunded.lines[1].outerSkuId = QStringLiteral("R-SKU");
    refunded.lines[1].sku.clear();
    // Replaces the status CLOSED given in the list above, so the third line arrives as refused
    // with its fee of 5.00.
    refunded.lines[2].refund = QStringLiteral("SELLER_REFUSE_BUYER");
    FakeTrade single = withLines(QStringLiteral("S1"), {{"SUCCESS", "30.00"}});   // one line: no reduction
    FakeTrade cod = fakeTrade(QStringLiteral("C1"), 2);
    cod.type = QStringLiteral("cod");
    cod.created = QStringLiteral("2024-05-02 09:00:00");
    // A refund that is merely asked for already lowers the amount to collect: 100 less 20 leaves
    // 80.0, stored in both 代收金额 and 付款总额 of the first row.
    cod.lines[1].refund = QStringLiteral("WAIT_SELLER_AGREE");
    cod.lines[1].totalFee = QStringLiteral("20.00");
    // The outer list holds pages and the inner one trades, so all four trades arrive in one answer
    // and must not influence each other's amounts.
    servePages(QStringLiteral("order.jsp"), {{three, refunded, single, cod}});
    openOrdersPage();

    download();

    const QStringList head{"gid", "orderno", "ordercount", "tid", "订单号", "odlb", "付款总额", "运费", "运费险", "其它", "店铺",
                           "statu", "电话"};
    // Every line is a head row here, with gid 0 and ordercount 1, although the trade has three
    // lines; orderno tells them apart. Telephone and mobile are joined by a space.
    EXPECT_EQ(line("A1-1", head), (QStringList{"0", "1", "1", "A1", "A1", "2", "100.0", "8.0", "0.9", "1.5",
                                                        "admin", "等待发货", "0571-88886666 13800000001"}));
    // The third row repeats the trade's shop, state and telephone but has 0.0 in all four money
    // columns, so a sum over the rows counts the trade's 100.0 once.
    EXPECT_EQ(line("A1-3", head), (QStringList{"0", "3", "1", "A1", "A1", "2", "0.0", "0.0", "0.0", "0.0", "admin",
                                                        "等待发货", "0571-88886666 13800000001"}));
    EXPECT_EQ(column(QStringLiteral("A1"), QStringLiteral("品名")), (QStringList{"商品1", "商品2", "商品3"}));

    // 30 refunded and 5 refused: the amount paid loses both; a closed refund counts nothing.
    EXPECT_EQ(column(QStringLiteral("R1"), QStringLiteral("付款总额")), (QStringList{"65.0", "0.0", "0.0"}));
    // A line with NO_REFUND leaves the column empty; the other two states are stored as the words
    // the seller reads.
    EXPECT_EQ(column(QStringLiteral("R1"), QStringLiteral("退款")), (QStringList{"", "已退款", "已拒绝"}));
    EXPECT_EQ(column(QStringLiteral("R1"), QStringLiteral("规格")), (QStringList{"套餐A 颜色:红", "", "颜色:白色;尺码:XL"}));
    EXPECT_EQ(column(QStringLiteral("R1"), QStringLiteral("商家编码")), (QStringList{"T100", "R-SKU", "T100"}));
    // The refund of 30.00 succeeded, yet the full 100.0 stays, because the trade has a single
    // line.
    EXPECT_EQ(column(QStringLiteral("S1"), QStringLiteral("付款总额")), QStringList{"100.0"});
    // The one-line trade has odlb 0, where the three-line trade A1 above has 2.
    EXPECT_EQ(column(QStringLiteral("S1"), QStringLiteral("odlb")), QStringList{"0"});

    // Cash on delivery: paid at creation, collected what remains after the refund asked for.
    EXPECT_EQ(line("C1-1", {"cod", "代收金额", "付款总额", "pay_time", "paytime", "type"}),
              (QStringList{"-1", "80.0", "80.0", "2024-05-02 09:00:00", "2024-05-02 09:00:00", "cod"}));
    // The further row gets the times and the type of the trade as well, but its amount to collect
    // is 0.0, since the first row carries the whole sum.
    EXPECT_EQ(line("C1-2", {"pay_time", "paytime", "creatime", "type", "退款", "代收金额"}),
              (QStringList{"2024-05-02 09:00:00", "2024-05-02 09:00:00", "2024-05-02 09:00:00", "cod", "已申请", "0.0"}));
}

TEST_F(TradeRowsTest, MemosMessagesAddressesAndOddValuesAreReadAsTheSellerExpects)
{
    FakeTrade memo = fakeTrade(QStringLiteral("M1"), 1);
    // A seller flag other than zero makes the download ask orderfu.jsp for the memo, and
    // hasMessage makes it ask orderfull.jsp for the buyer's words. The trades without either cause
    // no extra request.
    memo.sellerFlag = 2;
    memo.hasMessage = true;
    // The blank before the opening brace belongs to the test: the memo must be read in spite of
    // it.
    relay.answer(QStringLiteral("/orderfu.jsp"),
                 FakeAnswer::gbk(QStringLiteral(" {\"trade_get_response\":{\"trade\":{\"seller_memo\":\"周五发顺丰\"}}}")));
    relay.answer(QStringLiteral("/orderfull.jsp"),
                 FakeAnswer::gbk(QStringLiteral("{\"trade_get_response\":{\"trade\":{\"buyer_message\":\"别放快递柜\"}}}")));
    // A trade number holding the form's own separators is asked for whole.
    const QString hostileTid = QStringLiteral("H&sess=EVIL+%41");
    FakeTrade hostile = fakeTrade(hostileTid, 1);
    hostile.sellerFlag = 1;
    // This answer is bound to the whole trade number. If the number were sent unencoded, the form
    // would split at its ampersand into tid=H and a second sess, and the memo 整单 would not reach
    // the row.
    relay.answerFor(QStringLiteral("/orderfu.jsp"), "tid", toGbk(hostileTid),
                    FakeAnswer::gbk(QStringLiteral("{\"trade_get_response\":{\"trade\":{\"seller_memo\":\"整单\"}}}")));
    FakeTrade town = fakeTrade(QStringLiteral("W1"), 1);
    town.town = QStringLiteral("西溪街道");
    // The address starts with the town and then names the whole region again. The leading town is
    // dropped for 地址, and province, city and district are taken off as well for 详细地址.
    town.address = QStringLiteral("西溪街道浙江省杭州市西湖区西溪街道文三路1号");
    FakeTrade quoted = fakeTrade(QStringLiteral("Q'1\"x"), 1);
    // A status the program has no word for; the row is expected as 等待发货.
    quoted.status = QStringLiteral("WAIT_SOMETHING_NEW");
    // Numbers where texts stand, texts where numbers stand, and a trade without tid.
    QString page = tradePage({memo, hostile, town, quoted}, false)
                       .replace(QStringLiteral("\"payment\":\"100.00\""), QStringLiteral("\"payment\":12.5"))
                       .replace(QStringLiteral("\"num\":1"), QStringLiteral("\"num\":\"2\""));
    // The searched text is 9 characters long, so the insertion falls just behind the opening
    // bracket. The trade without a number thus comes first, and the four behind it must still be
    // read.
    page.insert(page.indexOf(QStringLiteral("\"trade\":[")) + 9, QStringLiteral("{\"buyer_nick\":\"无号\"},"));
    relay.answer(QStringLiteral("/order.jsp"), FakeAnswer::utf8(page));
    openOrdersPage();

    download();

    const auto asked = relay.requests(QStringLiteral("/orderfu.jsp"));
    // The requests are indexed next, so a wrong count has to end the test here.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(decodedForm(asked[0].body), (QMap<QByteArray, QByteArray>{{"sess", "s-1"}, {"tid", "M1"}}));
    // Whole maps are compared, so an extra field or a changed session split off from the trade
    // number would fail the test.
    EXPECT_EQ(decodedForm(asked[1].body), (QMap<QByteArray, QByteArray>{{"sess", "s-1"}, {"tid", toGbk(hostileTid)}}));
    EXPECT_EQ(line(hostileTid + "-1", {"卖家备注"}), QStringList{"整单"});
    EXPECT_EQ(sent(QStringLiteral("orderfull.jsp")), QStringList{"sess=s-1&tid=M1"});
    EXPECT_EQ(line("M1-1", {"旗帜", "卖家备注", "message", "买家留言", "付款总额", "数量"}),
              (QStringList{"2", "周五发顺丰", "-1", "别放快递柜", "12.5", "2"}));
    EXPECT_EQ(line("W1-1", {"详细地址", "地址", "town"}),
              (QStringList{"西溪街道文三路1号", "浙江省杭州市西湖区西溪街道文三路1号", "西溪街道"}));
    EXPECT_EQ(line("Q'1\"x-1", {"tid", "statu"}), (QStringList{"Q'1\"x", "等待发货"}));
    // Four trades of one line each give four rows; the one without a number leaves none.
    EXPECT_EQ(stored(QStringLiteral("count(*)")).value(0).value(0), "4");
}

// The waybills print into the suite's private print queue.
class PrintedTradeRowsTest : public SellerPrintTest<TradeRowsTest> {};

TEST_F(PrintedTradeRowsTest, ADownloadAgainRewritesTheLinesInPlaceAndAClosedTradeReleasesItsParcel)
{
    // C9 and O2, one recipient's, merged into one parcel; K1, another's, stored with one
    // line, numbered and printed.
    FakeTrade parcelHead = fakeTrade(QStringLiteral("C9"), 1);
    FakeTrade partner = fakeTrade(QStringLiteral("O2"), 1);
    FakeTrade single = fakeTrade(QStringLiteral("K1"), 1);
    // Another mobile number makes K1 a different recipient, which keeps it out of the merge.
    single.mobile = QStringLiteral("13900000009");
    servePages(QStringLiteral("order.jsp"), {{parcelHead, partner, single}});
    openOrdersPage();
    Form1->CheckBox47->SetChecked(true);   // 订单自动合并
    download();
    // O2 now rides in C9's parcel: it has the tid of C9, gid 3 and 已合并 in place of a name.
    ASSERT_EQ(line("O2-1", {"tid", "gid", "姓名"}), (QStringList{"C9", "3", "已合并"}));
    printed(QStringLiteral("K1"));
    FakeTrade closed = parcelHead;
    closed.status = QStringLiteral("TRADE_CLOSED");
    // O2 is not on the second page, so the new name can reach its row only through the parcel's
    // head. Finding 王五 there later shows where a released row gets its recipient.
    closed.name = QStringLiteral("王五");
    FakeTrade grown = fakeTrade(QStringLiteral("K1"), 2);
    grown.mobile = single.mobile;
    // The first page's answer has to go, or the second download could be served the old trades.
    relay.clearAnswers(QStringLiteral("/order.jsp"));
    servePages(QStringLiteral("order.jsp"), {{closed, grown}});
    // Read before the second download: an equal id afterwards shows that the row was updated, not
    // deleted and inserted again.
    const QString firstId = queryValue(QStringLiteral("order.dba"), QStringLiteral("select id from shou where oid='K1-1'"));

    Form1->MenuItem5->Click();   // the whole window again
    runToEnd();

    // Closing C9 makes O2 a parcel of its own again, with its own number as tid and gid 0.
    EXPECT_EQ(line("O2-1", {"tid", "gid", "orderno", "ordercount", "姓名"}),
              (QStringList{"O2", "0", "1", "1", "王五"}));
    EXPECT_EQ(line("C9-1", {"statu", "ordercount"}), (QStringList{"已关闭", "1"}));
    // The waybill number and the print mark are the seller's work and must survive the rewrite,
    // even though the trade has grown by a line.
    EXPECT_EQ(line("K1-1", {"id", "快递单号", "快单打印", "gid", "orderno"}),
              (QStringList{firstId, "ZT100", "-1", "0", "1"}));
    EXPECT_EQ(column(QStringLiteral("K1"), QStringLiteral("oid")), (QStringList{"K1-1", "K1-2"}));
}

TEST_F(TradeRowsTest, OtherStatusesAreAskedForWholeAndStampTheirPrintTime)
{
    servePages(QStringLiteral("order.jsp"), {{fakeTrade(QStringLiteral("F1"), 1)}});
    openOrdersPage();
    // The status is chosen after the page is open and before the download, which reads it for the
    // request.
    Form1->ComboBox5->SetItemIndex(1);   // 已发货

    download();

    EXPECT_EQ(sent(QStringLiteral("order.jsp")).value(0),
              "sess=s-1&type=&status=WAIT_BUYER_CONFIRM_GOODS&start=2024-05-01 00:00:00&end=2024-05-31 23:59:59&page=1");
    // Nothing was printed in this test; the download itself fills printime for a trade already
    // shipped.
    EXPECT_EQ(line("F1-1", {"statu", "printime"}), (QStringList{"已发货", "2024-05-03 10:00:00"}));
    EXPECT_TRUE(Form1->listTimeCond.startsWith(QStringLiteral("creatime>=")));
    // A download of another status leaves both times empty, so it doesn't shift the period of the
    // normal download.
    EXPECT_EQ(shopValue(QStringLiteral("firsttime")), "");
    EXPECT_EQ(shopValue(QStringLiteral("lasttime")), "");
}

TEST_F(TradeRowsTest, AMemoThatCannotBeFetchedLeavesTheRunUnfinishedForTheNextDownload)
{
    // A known starting time lets the test tell an untouched value from a newly written one.
    execSql(QStringLiteral("order.dba"), QStringLiteral("update tuser set lasttime='2024-05-20 12:00:00'"));
    FakeTrade before = fakeTrade(QStringLiteral("B1"), 1);
    FakeTrade flagged = fakeTrade(QStringLiteral("B2"), 1);
    flagged.sellerFlag = 1;
    relay.answer(QStringLiteral("/orderfu.jsp"), FakeAnswer{"", 500});
    relay.answer(QStringLiteral("/order.jsp"),
                 FakeAnswer::gbk(tradePage({before, flagged, fakeTrade(QStringLiteral("B3"), 1)}, true)));
    openOrdersPage();

    download();

    // Sent twice, then the run ends where it stands: its message stays, and neither the
    // last download's time nor the full flag moves.
    EXPECT_EQ(sent(QStringLiteral("orderfu.jsp")).size(), 2);
    EXPECT_EQ(sent(QStringLiteral("order.jsp")).size(), 1);
    // Trades are stored one after another, and the memo is fetched before its trade's row is
    // written. B1 is therefore in the table, while B2, whose memo failed, and B3 behind it are
    // not.
    EXPECT_EQ(stored(QStringLiteral("订单号")), QList<QStringList>{{"B1"}});
    EXPECT_TRUE(Form14->Visible());
    EXPECT_EQ(progressText(), "数据获取失败！请检查网络是否已连接？");
    EXPECT_EQ(shopValue(QStringLiteral("lasttime")), "2024-05-20 12:00:00");
    EXPECT_EQ(fullDownload, 1);

    relay.clearAnswers(QStringLiteral("/orderfu.jsp"));
    relay.answer(QStringLiteral("/orderfu.jsp"),
                 FakeAnswer::gbk(QStringLiteral("{\"trade_get_response\":{\"trade\":{\"seller_memo\":\"加急\"}}}")));
    relay.clearAnswers(QStringLiteral("/order.jsp"));
    relay.answer(QStringLiteral("/order.jsp"),
                 FakeAnswer::gbk(tradePage({before, flagged, fakeTrade(QStringLiteral("B3"), 1)}, false)));
    // The failed run left its window open, so it is closed before the next run starts.
    Form14->Close();
    download();
    // The relay's record runs on across both downloads: one request from the failed run and one
    // from this.
    EXPECT_EQ(sent(QStringLiteral("order.jsp")).size(), 2);
    EXPECT_TRUE(sent(QStringLiteral("orderi.jsp")).isEmpty());
    // B1 was sent in both runs and still has one row.
    EXPECT_EQ(stored(QStringLiteral("订单号,卖家备注")), (QList<QStringList>{{"B1", ""}, {"B2", "加急"}, {"B3", ""}}));
    EXPECT_EQ(fullDownload, 0);
    EXPECT_NE(shopValue(QStringLiteral("lasttime")), "2024-05-20 12:00:00");
}
