// The order details window: what it shows of an order, its flags, the buyer's
// online state, the reachable carriers and the chat page.
#include "DetailsFixture.h"
#include "FormBody.h"
#include "Gbk.h"
#include "PngPicture.h"
#include "ServiceAddress.h"
#include "TForm1.h"
#include "TForm7.h"
#include "TestTime.h"
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace {
QStringList captions(const std::vector<TLabel*>& labels)
{
    QStringList out;
    for (TLabel* l : labels) out << l->Caption();
    return out;
}

// Whether a flag mark is chosen shows only in its picture, so the marks are compared with the
// window's pictures for chosen (Image2) and not chosen (Image3).
bool showsPicture(TImage* mark, TImage* picture) { return mark->Picture()->Bitmap()->image() == picture->Picture()->Bitmap()->image(); }

// A merged parcel M1 of three lines (the third refunded) and a single order M2 after it.
std::vector<OrderLine> parcelAndSingle()
{
    // The head line alone carries the payment of 20 and the freight of 6; the further lines are
    // set to 0 and have order numbers of their own. The item amounts are 2 x 10, 1 x 5 and 1 x 7,
    // the last one refunded.
    OrderLine like = waitingOrder(QStringLiteral("M1"));
    like.paid = 20;
    like.freight = 6;
    std::vector<OrderLine> lines = orderOf(QStringLiteral("M1"), 3, like);
    const char* names[3] = {"茶杯", "茶壶", "茶盘"};
    const double prices[3] = {10, 5, 7};
    const int quantities[3] = {2, 1, 1};
    for (int i = 0; i < 3; ++i) {
        lines[i].extra[QStringLiteral("品名")] = QString::fromUtf8(names[i]);
        lines[i].extra[QStringLiteral("规格")] = QStringLiteral("规格%1").arg(i + 1);
        lines[i].extra[QStringLiteral("单价")] = prices[i];
        lines[i].extra[QStringLiteral("数量")] = quantities[i];
    }
    lines[1].orderNumber = QStringLiteral("M1-b");
    lines[1].paid = lines[1].freight = 0;
    lines[2].orderNumber = QStringLiteral("M1-c");
    lines[2].paid = lines[2].freight = 0;
    lines[2].refund = QStringLiteral("退款成功");
    OrderLine single = waitingOrder(QStringLiteral("M2"));
    single.payTime = QStringLiteral("2024-05-02 08:00:00");
    single.extra[QStringLiteral("品名")] = QStringLiteral("别的");
    lines.push_back(single);
    return lines;
}
}

TEST_F(DetailsTest, AMergedOrderOpenedFromAFurtherRowShowsTheHeadRowAndAllItsLines)
{
    start(parcelAndSingle());
    openDetails(QStringLiteral("M1"), 2);

    EXPECT_TRUE(Form7->Visible());
    EXPECT_EQ(Form7->Edit1->Text(), "M1");
    EXPECT_EQ(Form7->Edit5->Text(), "收件人M1");
    EXPECT_EQ(Form7->Edit4->Text(), "买家M1");
    EXPECT_EQ(Form7->Edit11->Text(), "西溪街道");
    EXPECT_EQ(Form7->Edit9->Text(), "文三路1号");  // the town is not shown twice
    EXPECT_EQ(captions(Form7->itemNames), QStringList({"茶杯", "茶壶", "茶盘"}));
    EXPECT_EQ(captions(Form7->itemVariants), QStringList({"规格1", "规格2", "规格3"}));
    EXPECT_EQ(captions(Form7->itemPrices), QStringList({"10.00", "5.00", "7.00"}));
    EXPECT_EQ(captions(Form7->itemQuantities), QStringList({"2", "1", "1"}));
    EXPECT_EQ(captions(Form7->itemAmounts), QStringList({"20.00", "5.00", "7.00"}));
    // The refunded line is red, left out of the payable sum, and names the refund state.
    EXPECT_EQ(Form7->itemNames[2]->Font()->Color(), clRed);
    EXPECT_EQ(Form7->itemAmounts[2]->Font()->Color(), clRed);
    EXPECT_NE(Form7->itemNames[0]->Font()->Color(), clRed);
    EXPECT_EQ(Form7->Edit12->Text(), "退款成功");
    // Payable is 20 + 5 = 25 without the refunded 7. The discount is what payable and freight
    // exceed the payment by: 25 + 6 - 20 = 11.
    EXPECT_EQ(captions(Form7->summaryLabels),
              QStringList({"应付：25.00", "优惠：11.00", "运费：6.00", "其它：0.00", "实收：20.00"}));
}

TEST_F(DetailsTest, TheItemColumnTitlesShowWholeAboveTheFirstLine)
{
    start(parcelAndSingle());
    openDetails(QStringLiteral("M1"));

    QWidget* heading = Form7->itemHeading->Widget();
    // heightForWidth gives the height the wrapped titles need at their present width; a lower
    // heading would cut them off. Its bottom edge must also stay above the first item name.
    EXPECT_GE(heading->height(), heading->heightForWidth(heading->width()));
    EXPECT_LE(heading->y() + heading->height(), Form7->itemNames[0]->Top());
}

TEST_F(DetailsTest, EachFillingReplacesTheItemAreaAndFollowsTheGridRow)
{
    start(parcelAndSingle());
    openDetails(QStringLiteral("M1"));
    // QPointer turns null when the widget is destroyed, so the old area can be checked after the
    // second filling without touching a dangling pointer.
    QPointer<QWidget> first = Form7->itemArea->Widget();
    openDetails(QStringLiteral("M2"));

    EXPECT_TRUE(first.isNull());  // the earlier area is released
    EXPECT_EQ(Form7->Edit1->Text(), "M2");
    EXPECT_EQ(captions(Form7->itemNames), QStringList({"别的"}));
    // M1 had put its refund state here; M2 has none, so the field must be emptied and not just
    // left alone.
    EXPECT_EQ(Form7->Edit12->Text(), "");
}

TEST_F(DetailsTest, AnEmptyListOpensNoWindow)
{
    start({});
    script.Answer(IDOK);
    // The button is pressed directly, since openDetails would first look for a row and there is
    // none.
    Form1->SpeedButton17->Click();

    EXPECT_EQ(script.Texts().last(), "没有订单数据，无法继续！");
    EXPECT_FALSE(Form7->Visible());
}

// After the jump the grid must still have a current order. If the program took the position for an
// empty list, its message would appear in the log and no window would open.
TEST_F(DetailsTest, AfterAJumpToTheLastRowTheLastOrderOpens)
{
    start({waitingOrder(QStringLiteral("J1")), waitingOrder(QStringLiteral("J2")), waitingOrder(QStringLiteral("J3"))});
    Form1->SpeedButton75->Click();
    script.ClearLog();
    // The id is read before the click, so the expected order is the one the grid stood on at that
    // moment.
    const QString last = Form1->MemTableEh1->FieldByName(QStringLiteral("tid"))->AsString();

    Form1->SpeedButton17->Click();

    EXPECT_TRUE(script.Texts().isEmpty()) << script.Texts().join('|').toStdString();
    EXPECT_TRUE(Form7->Visible());
    EXPECT_EQ(Form7->Edit1->Text(), last);
}

// The picture is asked for under the thumbnail address but cached as pic/cup.jpg, without the
// added ending.
TEST_F(DetailsTest, AnItemPictureIsFetchedOnceIntoTheCache)
{
    OrderLine o = waitingOrder(QStringLiteral("P1"));
    // The first "https" of the address becomes "http"; the thumbnail adds "_sum.jpg".
    o.extra[QStringLiteral("pic")] = QStringLiteral("https") + web.url(QStringLiteral("/img/cup.jpg")).mid(4);
    // The picture is 4 pixels wide, and that width tells later that it has arrived.
    web.answer(QStringLiteral("/img/cup.jpg_sum.jpg"), FakeAnswer{pngPicture(4, Qt::green), 200, 0, "image/png"});
    start({o});

    openDetails(QStringLiteral("P1"));   // shown at once; the picture comes when it arrives
    ASSERT_EQ(Form7->itemPictures.size(), 1u);
    // The window does not wait for the download, so the test lets events run until the picture is
    // there. The second opening is checked without waiting, because the picture then comes from
    // the cache.
    ASSERT_TRUE(QTest::qWaitFor([] { return Form7->itemPictures[0]->Picture()->Width() == 4; }, ceilingMs(10000)));
    openDetails(QStringLiteral("P1"));

    // Two openings and still one request: the second did not ask the web service.
    EXPECT_EQ(web.requests(QStringLiteral("/img/cup.jpg_sum.jpg")).size(), 1);
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("pic/cup.jpg"))));
    ASSERT_EQ(Form7->itemPictures.size(), 1u);
    EXPECT_EQ(Form7->itemPictures[0]->Picture()->Width(), 4);
}

TEST_F(DetailsTest, ChoosingAFlagMarksItAndChoosingItAgainLeavesNone)
{
    OrderLine o = waitingOrder(QStringLiteral("F1"));
    o.flag = 2;
    start({o});
    openDetails(QStringLiteral("F1"));
    // In flag order, so index 0 is flag 1 and the stored flag 2 belongs to Image5.
    TImage* marks[5] = {Form7->Image4, Form7->Image5, Form7->Image6, Form7->Image7, Form7->Image8};
    // Collects every chosen mark and not just the first, so a mark left over from the earlier flag
    // makes the comparison fail.
    auto chosenMarks = [&] {
        QList<int> chosen;
        for (int i = 0; i < 5; ++i)
            if (showsPicture(marks[i], Form7->Image2)) chosen << i + 1;
        return chosen;
    };
    // Image1's Tag holds the number of the chosen flag, 0 for none. The tag and the marks have to
    // change together.
    EXPECT_EQ(Form7->Image1->Tag(), 2);
    EXPECT_EQ(chosenMarks(), QList<int>{2});

    Form7->Image8->Click();
    EXPECT_EQ(Form7->Image1->Tag(), 5);
    EXPECT_EQ(chosenMarks(), QList<int>{5});

    Form7->Image8->Click();
    EXPECT_EQ(Form7->Image1->Tag(), 0);
    EXPECT_EQ(chosenMarks(), QList<int>{});
    EXPECT_TRUE(showsPicture(Form7->Image8, Form7->Image3));
}

TEST_F(DetailsTest, TheOnlineIconFollowsTheStatusServiceAndStaysWhenItFails)
{
    // The address is replaced before the program starts, so the status requests go to the fake
    // service.
    setServiceAddressOverride(Service::ImStatus, web.url(QStringLiteral("/")));
    start({waitingOrder(QStringLiteral("S1"))});
    openDetails(QStringLiteral("S1"));
    TSpeedButton* icon = Form7->SpeedButton17;
    auto showsOnline = [&] { return icon->Glyph()->image() == Form7->Image11->Picture()->Bitmap()->image(); };
    auto showsOffline = [&] { return icon->Glyph()->image() == Form7->Image12->Picture()->Bitmap()->image(); };
    // Before any request the icon shows online. Switching the checking off returns it to this
    // state.
    ASSERT_TRUE(showsOnline());
    // Answers in turn: offline, a failure, online, offline.
    const QString path = QStringLiteral("/muliuserstatus.aw");
    web.answer(path, FakeAnswer::gbk(QStringLiteral("0")));
    web.answer(path, FakeAnswer::gbk(QStringLiteral("x"), 500));
    web.answer(path, FakeAnswer::gbk(QStringLiteral("[0,1]")));
    web.answer(path, FakeAnswer::gbk(QStringLiteral("0")));

    Form7->CheckBox1->SetChecked(true);
    // The icon is checked straight after the click: the request is finished by the time SetChecked
    // returns.
    EXPECT_TRUE(showsOffline());
    const QList<FakeRequest> asked = web.requests(path);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(fromGbk(asked[0].body), "beginnum=0&site=cntaobao&uids=买家S1");

    Form1->fm7onlne();
    EXPECT_TRUE(showsOffline());  // unreachable: unchanged, and nothing is shown

    openDetails(QStringLiteral("S1"));  // a filling with checking on asks again
    EXPECT_TRUE(showsOnline());

    Form1->fm7onlne();
    EXPECT_TRUE(showsOffline());
    Form7->CheckBox1->SetChecked(false);
    EXPECT_TRUE(showsOnline());
    // Four requests: switching the checking on, two calls of fm7onlne and one filling. Switching
    // it off asks nothing.
    EXPECT_EQ(web.requests(path).size(), 4);
    clearServiceAddressOverrides();
}

// A street and the texts expected in the two memos, common carriers and others. Each carrier name
// is followed by a space, the last one too.
struct ReachCase {
    const char* street;
    const char* common;
    const char* others;
};

class ReachableCarriersTest : public DetailsTest, public ::testing::WithParamInterface<ReachCase> {};

// The request carries the address only down to the town, so both streets send the same text and
// get the same answer. The memos differ all the same: 申通 and 百世, whose templates are hidden, are
// listed for 文三路 but not for 留下村, while 中通 and 顺丰 appear for both.
TEST_P(ReachableCarriersTest, TheRelaysAnswerAndTheHiddenTemplatesFillTheMemos)
{
    OrderLine o = waitingOrder(QStringLiteral("R1"));
    o.extra[QStringLiteral("详细地址")] = QString::fromUtf8(GetParam().street);
    start({o});
    // A hidden template of the common strip, and a hidden one of the others.
    execSql(QStringLiteral("order.dba"), QStringLiteral("update report set visible=0 where name in ('申通快递','百世热敏')"));
    Form1->Label61->SetCaption(web.url(QStringLiteral("/relay/")));
    // An entry with one comma, a carrier without template (with an apostrophe) and a tail.
    web.answer(QStringLiteral("/relay/reacha.jsp"),
               FakeAnswer::gbk(QStringLiteral("  ZTO,1,;SF,0,;O'X,1,;YTO,1;tail")));
    openDetails(QStringLiteral("R1"));

    Form7->SpeedButton18->Click();

    const QList<FakeRequest> asked = web.requests(QStringLiteral("/relay/reacha.jsp"));
    ASSERT_EQ(asked.size(), 1);
    const QMap<QByteArray, QByteArray> form = decodedForm(asked[0].body);
    // QMap sorts its keys, so this holds whichever field was sent first.
    EXPECT_EQ(form.keys(), (QList<QByteArray>{"adr", "sn"}));
    EXPECT_EQ(fromGbk(form.value("adr")), "杭州市西湖区西溪街道");
    // Hiding the templates changes the list: with all of them visible it has STO,1 and HTKY,0, as
    // in the next test. Here STO has moved to the entries with 0 and HTKY is missing.
    EXPECT_EQ(fromGbk(form.value("sn")), "YTO,1,;YUNDA,1,;ZTO,1,;EMS,0,;POSTB,0,;SF,0,;STO,0,;");
    EXPECT_EQ(Form7->Memo1->Text(), QString::fromUtf8(GetParam().common));
    EXPECT_EQ(Form7->Memo2->Text(), QString::fromUtf8(GetParam().others));
}

INSTANTIATE_TEST_SUITE_P(Addresses, ReachableCarriersTest,
                         ::testing::Values(ReachCase{"西溪街道文三路1号", "中通 申通 ", "顺丰 百世 "},
                                           ReachCase{"西溪街道留下村1号", "中通 ", "顺丰 "}));

// The address travels as it stands, in the relay's form coding: a street holding "&",
// "+" or "%" leaves the carrier list whole.
TEST_F(DetailsTest, AnAddressHoldingFormCharactersLeavesTheCarrierListWhole)
{
    OrderLine o = waitingOrder(QStringLiteral("R3"));
    // Sent uncoded, "&sn=B" would begin a second sn field, "+" would be read as a space and "%;"
    // as a broken escape.
    o.town = QStringLiteral("A&sn=B+1%;");
    start({o});
    Form1->Label61->SetCaption(web.url(QStringLiteral("/relay/")));
    web.answer(QStringLiteral("/relay/reacha.jsp"), FakeAnswer::gbk(QStringLiteral("ZTO,1,;")));
    openDetails(QStringLiteral("R3"));

    Form7->SpeedButton18->Click();

    const QMap<QByteArray, QByteArray> form = decodedForm(web.requests(QStringLiteral("/relay/reacha.jsp")).value(0).body);
    EXPECT_EQ(form.keys(), (QList<QByteArray>{"adr", "sn"}));
    // The keys alone would not reveal a second sn, since a map holds each key once, so both values
    // are compared in full.
    EXPECT_EQ(fromGbk(form.value("adr")), "杭州市西湖区A&sn=B+1%;");
    EXPECT_EQ(fromGbk(form.value("sn")), "STO,1,;YTO,1,;YUNDA,1,;ZTO,1,;EMS,0,;HTKY,0,;POSTB,0,;SF,0,;");
}

// A fresh installation without relay=: the seller is told which line to fill.
TEST_F(DetailsTest, ARelayWithoutAnAddressNamesTheLineToFill)
{
    start({waitingOrder(QStringLiteral("R2"))});
    // Label61 holds the relay address that the button uses. It is set after the start and before
    // the click.
    Form1->Label61->SetCaption(ServiceAddress(Service::Relay));   // as a start without the address leaves it
    openDetails(QStringLiteral("R2"));

    script.Answer(IDOK);
    Form7->SpeedButton18->Click();

    EXPECT_EQ(script.Texts().last(), unsetServiceMessage(Service::Relay));
    EXPECT_EQ(Form7->Memo2->Text(), "");
}

TEST_F(DetailsTest, AnUnreachableRelayIsReportedAndListsNothing)
{
    start({waitingOrder(QStringLiteral("R2"))});
    Form1->Label61->SetCaption(web.url(QStringLiteral("/gone/")));
    openDetails(QStringLiteral("R2"));

    script.Answer(IDOK);
    Form7->SpeedButton18->Click();

    EXPECT_EQ(script.Texts().last(), "请检查网络是否已连接？");
    // After a failed request both memos stay empty: the hidden templates, too, are listed only
    // when the relay has answered.
    EXPECT_EQ(Form7->Memo1->Text(), "");
    EXPECT_EQ(Form7->Memo2->Text(), "");
}

TEST_F(DetailsTest, TheChatPageReceivesTheBuyerId)
{
    start({waitingOrder(QStringLiteral("C1"))});
    openDetails(QStringLiteral("C1"));

    Form7->SpeedButton17->Click();

    TWebBrowser* browser = Form7->CppWebBrowser1;
    QString shown;
    QEventLoop loop;
    QTimer poll;
    // The page loads on its own time, so its text is polled every 50 ms. The loop ends when the
    // buyer id appears or after 20 seconds; either way the checks below decide, and the last text
    // read goes into the failure message.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (const auto document = browser->Document(2000)) shown = document->bodyText;
        if (shown.contains(QStringLiteral("买家C1"))) loop.quit();
    });
    poll.start(50);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(browser->LocationURL().contains(QStringLiteral("wangw.dbc?id=")));
    EXPECT_TRUE(shown.contains(QStringLiteral("买家C1"))) << shown.toStdString();
}

TEST_F(DetailsTest, TheWindowSitsBelowTheCentreAndItsTitleStripDragsIt)
{
    start({waitingOrder(QStringLiteral("G1"))});
    // On the 1920 x 1080 screen the 800 x 516 window sits at left 560 and top 282 + 50 = 332.
    EXPECT_EQ(Form7->Left(), (1920 - 800) / 2);
    EXPECT_EQ(Form7->Top(), (1080 - 516) / 2 + 50);
    EXPECT_EQ(Form7->BorderStyle(), bsNone);
    EXPECT_EQ(Form7->FormStyle(), fsStayOnTop);
    openDetails(QStringLiteral("G1"));
    QList<TForm*> dragged;
    SetStartDragHook([&](TForm* form) { dragged << form; });

    // The right button comes first and must not start a drag, so the hook may record the form only
    // once.
    Form7->Image10->OnMouseDown(Form7->Image10, mbRight, TShiftState(), 5, 5);
    Form7->Image10->OnMouseDown(Form7->Image10, mbLeft, TShiftState(), 5, 5);
    Form7->SpeedButton3->Click();

    // The hook refers to the local list, so it is removed before the list goes out of scope.
    SetStartDragHook({});
    EXPECT_EQ(dragged, QList<TForm*>{Form7});
    EXPECT_FALSE(Form7->Visible());
}
