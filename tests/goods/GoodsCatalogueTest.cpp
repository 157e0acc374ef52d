// The goods catalogue on the settings page: the download of the shop's goods through
// the relay, and the goods grid's buttons.
#include "Gbk.h"
#include "ServiceAddress.h"
#include "GoodsFixture.h"
#include "TForm1.h"
#include "TForm10.h"
#include "TForm14.h"
#include "Typing.h"
#include <QApplication>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {
// Listed as id, title, short name, type and listed flag. Type 0 is on sale, 1 off the shelf, 2
// added by hand. Id 1001 stands under both type 0 and type 1, so code that matched goods by id
// alone would change the wrong row and fail these tests.
const std::vector<CatalogueRow> shopGoods = {
    {"1001", "旧标题", "短一", 0, 1},
    {"1002", "帽子", "短二", 0, 1},
    {"", "手工商品", "手工", 2, 1},
    {"1001", "下架的旧标题", "下架短", 1, 1},
};
}

TEST_F(GoodsTest, DownloadRenewsTitlesKeepsShortNamesAndUnlistsWhatTheShopNoLongerSells)
{
    startWith(shopGoods);
    // Requests take the queued answers in turn.
    const QString onSale = QStringLiteral("/relay/itemon.jsp");
    // The first answer leaves out 1002 and the second brings it back, so the two clicks on the
    // same button show the article going off the list and returning.
    relay.answer(onSale, FakeAnswer::gbk(goodsAnswer({{1001, "新标题"}, {1003, "围巾"}})));
    relay.answer(onSale, FakeAnswer::gbk(goodsAnswer({{1001, "新标题"}, {1002, "帽子"}, {1003, "围巾"}})));
    Form1->SpeedButton16->Click();

    ASSERT_EQ(relay.requests(QStringLiteral("/relay/itemon.jsp")).size(), 1);
    EXPECT_EQ(relay.requests(QStringLiteral("/relay/itemon.jsp"))[0].body, "sess=SESS-1");
    // Each row reads zid|品名|简称|type|modi. 1001 takes the new title but keeps 短一, 1002 stays stored
    // with modi 0, and the new 1003 gets its title as short name. The rows of type 1 and 2 are not
    // part of this download and must not change.
    EXPECT_EQ(catalogue(), QStringList({"1001|新标题|短一|0|1", "1002|帽子|短二|0|0", "|手工商品|手工|2|1",
                                        "1001|下架的旧标题|下架短|1|1", "1003|围巾|围巾|0|1"}));
    // Goods added by hand first, then the goods on sale; 帽子 is off the list.
    EXPECT_EQ(gridRows(), QStringList({"手工商品|手工", "新标题|短一", "围巾|围巾"}));
    EXPECT_TRUE(script.Texts().isEmpty()) << script.Texts().join('\n').toStdString();

    // Listed again, the article comes back with the short name it had; nothing doubles.
    Form1->SpeedButton16->Click();
    EXPECT_EQ(catalogue(), QStringList({"1001|新标题|短一|0|1", "1002|帽子|短二|0|1", "|手工商品|手工|2|1",
                                        "1001|下架的旧标题|下架短|1|1", "1003|围巾|围巾|0|1"}));
}

// The ids run from 2000000 to 2029999, followed by 1001, which already has a row, and a second
// 2000007. Of 30002 elements only 30000 therefore add a row.
TEST_F(GoodsTest, ALargeListIsStoredByItemIdWithItsProgressShown)
{
    startWith(shopGoods);
    QList<QPair<qint64, QString>> items;
    for (int i = 0; i < 30000; ++i) items.append({2000000 + i, QStringLiteral("商品%1").arg(i)});
    items.append({1001, QStringLiteral("新标题")});
    items.append({2000007, QStringLiteral("又见商品7")});   // an article listed twice keeps one row
    QSet<QString> progress;
    // A timer of 0 ms fires whenever events are processed, so it sees the caption only if the
    // download lets events run while it saves. The set keeps each caption once.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { progress.insert(Form14->Label1->Caption()); });
    watch.start(0);

    download(FakeAnswer::gbk(goodsAnswer(items)));
    watch.stop();

    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(),
                            [](const QString& text) { return text.startsWith(QStringLiteral("正在保存商品... ")); }))
        << QStringList(progress.values()).join('\n').toStdString();
    const QStringList rows = catalogue();
    EXPECT_EQ(rows.size(), 4 + 30000);
    EXPECT_EQ(rows[0], "1001|新标题|短一|0|1");
    EXPECT_EQ(rows[4], "2000000|商品0|商品0|0|1");
    // The later title wins, but the short name stays the one made from the first 商品7, and the row
    // keeps its first place: index 4 + 7, after the four rows of shopGoods.
    EXPECT_EQ(rows[4 + 7], "2000007|又见商品7|商品7|0|1");
    // The two besides the new goods are 手工商品 and 1001. 1002 was not in the answer and is unlisted,
    // and the off-shelf row belongs to the other list.
    EXPECT_EQ(gridRows().size(), 2 + 30000);
}

// A row is found by id and type together: 1002 arriving off the shelf gets a second row, while its
// on-sale row keeps title, short name and flag. Only type 1 rows missing from the answer lose
// their listed flag, here 1001.
TEST_F(GoodsTest, OffShelfDownloadKeepsARowOfItsOwnBesideTheOnSaleRow)
{
    startWith(shopGoods);
    Form1->RadioButton2->SetChecked(true);
    EXPECT_EQ(gridRows(), QStringList({"下架的旧标题|下架短"}));

    download(FakeAnswer::utf8(goodsAnswer({{1002, "帽子（旧款）"}})));

    EXPECT_EQ(relay.requests(QStringLiteral("/relay/itemin.jsp")).size(), 1);
    EXPECT_EQ(catalogue(), QStringList({"1001|旧标题|短一|0|1", "1002|帽子|短二|0|1", "|手工商品|手工|2|1",
                                        "1001|下架的旧标题|下架短|1|0", "1002|帽子（旧款）|帽子（旧款）|1|1"}));
    EXPECT_EQ(gridRows(), QStringList({"帽子（旧款）|帽子（旧款）"}));
}

struct BadAnswer {
    const char* name;
    FakeAnswer answer;
    // Also sets how many IDOK replies the test queues, one for each message.
    QStringList shown;        // the messages the seller sees
    bool authorisation;       // the authorisation window is opened
};

class GoodsAnswerTest : public GoodsTest, public ::testing::WithParamInterface<BadAnswer> {};

// Whatever the relay answers, the catalogue and the list stay as they were.
TEST_P(GoodsAnswerTest, LeavesTheCatalogueAsItWas)
{
    const BadAnswer& c = GetParam();
    startWith(shopGoods);
    int authorisations = 0;
    // Replacing the handler counts the clicks the program makes on the button, without opening the
    // real window.
    Form1->SpeedButton7->OnClick = [&](TObject*) { ++authorisations; };
    const QStringList before = catalogue();
    for (int i = 0; i < c.shown.size(); ++i) script.Answer(IDOK);

    download(c.answer);

    EXPECT_EQ(script.Texts(), c.shown);
    EXPECT_EQ(authorisations, c.authorisation ? 1 : 0);
    EXPECT_EQ(catalogue(), before);
    EXPECT_EQ(gridRows(), QStringList({"手工商品|手工", "旧标题|短一", "帽子|短二"}));
    // The window that shows the progress must be closed after a failure too.
    EXPECT_FALSE(Form14->Visible());
}

namespace {
QByteArray deeplyNested()
{
    // 5000 arrays inside one another are balanced, well-formed JSON, so it is the depth alone that
    // must bring the 结构错误 message.
    return "{\"num_iid\":" + QByteArray(5000, '[') + QByteArray(5000, ']') + "}";
}
}

// NoGoods expects neither a message nor a change: an answer with no items must not unlist the
// whole catalogue. Only Unauthorised opens the authorisation. The names become part of the test
// names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Relay, GoodsAnswerTest,
    ::testing::Values(
        BadAnswer{"ServerError", FakeAnswer::gbk("oops", 500), {"数据获取失败！请检查网络是否已连接？"}, false},
        BadAnswer{"Unauthorised", FakeAnswer::gbk("error_session_expired"),
                  {"店铺授权缺失或已失效，请在基础设置中重新获取授权！"}, true},
        BadAnswer{"NoGoods", FakeAnswer::gbk("{\"items_get_response\":{\"total_results\":0}}"), {}, false},
        BadAnswer{"Truncated", FakeAnswer::gbk("{\"items\":[{\"num_iid\":1001,\"title\":\"新"), {"结构错误"}, false},
        BadAnswer{"TooDeep", FakeAnswer{deeplyNested()}, {"结构错误"}, false}),
    [](const ::testing::TestParamInfo<BadAnswer>& info) { return std::string(info.param.name); });

TEST_F(GoodsTest, AnIdSentAsTextAndElementsWithoutAnIdAreReadSoundly)
{
    startWith({});
    // The element without an id and the bare 7 are skipped without losing their neighbours. The
    // last id does not fit in 32 bits, and its title carries an apostrophe and double quotes that
    // must reach the database unchanged.
    download(FakeAnswer::utf8(
        "{\"r\":{\"items\":[{\"num_iid\":\"2001\",\"title\":\"id as text\"},{\"title\":\"no id\"},7,"
        "{\"num_iid\":123456789012345,\"title\":\"it's \\\"quoted\\\"\"}]}}"));
    EXPECT_EQ(catalogue(), QStringList({"2001|id as text|id as text|0|1",
                                        "123456789012345|it's \"quoted\"|it's \"quoted\"|0|1"}));
}

// A fresh installation without relay=: 刷新 says which line of services.ini to fill.
TEST_F(GoodsTest, ARefreshWithoutTheRelayAddressNamesTheLineToFill)
{
    startWith(shopGoods);
    const QStringList before = catalogue();
    Form1->Label61->SetCaption(ServiceAddress(Service::Relay));   // as a start without the address leaves it
    script.Answer(IDOK);
    Form1->SpeedButton16->Click();
    EXPECT_EQ(script.Texts(), QStringList{unsetServiceMessage(Service::Relay)});
    EXPECT_EQ(catalogue(), before);
}

TEST_F(GoodsTest, WithoutAShopAccountTheAuthorisationOpensAndNothingIsAsked)
{
    // Done before startWith, whose own update looks for 用户名='admin' and then finds no row to give
    // the session to.
    execSql(QStringLiteral("order.dba"), QStringLiteral("update tuser set 用户名=''"));
    startWith(shopGoods);
    int authorisations = 0;
    Form1->SpeedButton7->OnClick = [&](TObject*) { ++authorisations; };
    download(FakeAnswer::gbk(goodsAnswer({{1001, "新标题"}})));
    EXPECT_EQ(authorisations, 1);
    EXPECT_TRUE(relay.requests().isEmpty());
}

TEST_F(GoodsTest, GridRowsAddedInsertedAndDeletedReachTheCatalogueAndTheEditor)
{
    startWith(shopGoods);
    TForm1* f = Form1;
    f->SpeedButton64->Click();
    f->MemTableEh2->FieldByName(QStringLiteral("品名"))->SetAsString(QStringLiteral("新手工"));
    f->MemTableEh2->Post();
    f->MemTableEh2->First();
    f->SpeedButton66->Click();   // 手工商品
    f->SpeedButton71->Click();
    f->MemTableEh2->FieldByName(QStringLiteral("品名"))->SetAsString(QStringLiteral("插入的"));
    f->MemTableEh2->FieldByName(QStringLiteral("简称"))->SetAsString(QStringLiteral("插"));

    // The inserted row was never posted, so saving has to take in the edit still open in the grid.
    f->SpeedButton18->Click();

    // 手工商品 is gone from the table, and both new rows are stored with no id, type 2 and listed.
    EXPECT_EQ(catalogue(), QStringList({"1001|旧标题|短一|0|1", "1002|帽子|短二|0|1", "1001|下架的旧标题|下架短|1|1",
                                        "|新手工||2|1", "|插入的|插|2|1"}));
    EXPECT_EQ(goodsChanged, 0);
    // Listed again, rows added by hand come first.
    f->RadioButton2->SetChecked(true);
    f->RadioButton1->SetChecked(true);
    EXPECT_EQ(gridRows(), QStringList({"新手工|", "插入的|插", "旧标题|短一", "帽子|短二"}));
    // The editor offers each row's short name, else its title.
    const TControlStrings* names = Form10->ComboBox5->Items();
    // The four are 新手工, which has no short name, then 插, 短一 and 短二. The off-shelf 下架短 is not
    // offered.
    EXPECT_EQ(names->Count(), 4);
    EXPECT_GE(names->IndexOf(QStringLiteral("新手工")), 0);
    EXPECT_GE(names->IndexOf(QStringLiteral("插")), 0);
}

TEST_F(GoodsTest, OneShortNameForAllAsksFirstAndAppliesAnEmptyOneToo)
{
    startWith(shopGoods);
    TForm1* f = Form1;
    f->MemTableEh2->First();
    // The button copies the short name of the current row, so the cursor's place decides the text
    // in the question.
    f->MemTableEh2->Next();   // 旧标题, short name 短一
    script.Answer(IDNO);
    f->SpeedButton69->Click();
    EXPECT_EQ(script.Texts(), QStringList({"确定把所有简称都改为\"短一\"吗？"}));
    EXPECT_EQ(gridRows(), QStringList({"手工商品|手工", "旧标题|短一", "帽子|短二"}));

    // The edit is left unposted: the button must use the emptied value as it stands in the grid,
    // not the stored 短一.
    f->MemTableEh2->Edit();
    f->MemTableEh2->FieldByName(QStringLiteral("简称"))->SetAsString(QString());
    script.Answer(IDYES);
    f->SpeedButton69->Click();
    EXPECT_EQ(gridRows(), QStringList({"手工商品|", "旧标题|", "帽子|"}));
    // The off-shelf row is not listed and keeps its short name.
    EXPECT_EQ(catalogue(), QStringList({"1001|旧标题||0|1", "1002|帽子||0|1", "|手工商品||2|1",
                                        "1001|下架的旧标题|下架短|1|1"}));
}

// 添加商品 opens the new row's title for typing; the Enter that ends the title moves on
// to the short name, and a key there switches short names on.
TEST_F(GoodsTest, AddedGoodsAreTypedTitleFirstAndAKeyInTheShortNameUsesShortNames)
{
    startWith(shopGoods);
    TForm1* f = Form1;
    f->Show();
    f->CheckBox84->SetChecked(false);
    f->SpeedButton64->Click();
    // The title cell opens its editor only once pending events have run.
    QApplication::processEvents();
    QLineEdit* editor = nullptr;
    // Cell editors are children of the view's viewport; hidden ones are passed over to find the
    // open one.
    for (QLineEdit* e : f->DBGridEh2->view()->viewport()->findChildren<QLineEdit*>())
        if (!e->isHidden()) editor = e;
    ASSERT_NE(editor, nullptr) << "the title cell did not open";
    typeInto(editor, QStringLiteral("新品"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    // One Enter must end the adding state, move from column 0 to column 1 and tick the box cleared
    // above.
    EXPECT_EQ(goodsAddState, 0);
    EXPECT_EQ(f->DBGridEh2->SelectedIndex(), 1);
    EXPECT_TRUE(f->CheckBox84->Checked());

    f->SpeedButton18->Click();
    EXPECT_EQ(catalogue().last(), QStringLiteral("|新品||2|1"));
}
