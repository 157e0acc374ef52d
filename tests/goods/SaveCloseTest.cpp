// The seller presses × while the goods box writes: the goods of 刷新 (one transaction)
// or the listed orders' item texts of 保存 (transactions of whole orders), or while 刷新
// reads a shop's whole list, which goes on off the window's thread. The question never
// opens inside a transaction, takes every click and key, and nothing is written while
// it is open; whatever the answer, the write ends whole, and 是 then ends the program.
#include "ExitQuestion.h"
#include "FullDisk.h"
#include "GoodsFixture.h"
#include "ListWindow.h"
#include "TForm1.h"
#include "TForm14.h"

namespace {
constexpr int downloadedGoods = 30000;
constexpr int wholeShopGoods = 200000;   // read long enough for the × to come meanwhile
constexpr int listedOrders = 6000;   // three transactions of the item-text save

struct Road {
    const char* name;
    const char* progressText;   // the × comes once the progress box shows this
    const char* database;
    const char* doneRows;       // counts the rows the write has finished
    int total;
    bool askedAfterTheWrite;    // a single transaction: the question comes after it
};

const Road goodsRefresh{"GoodsRefresh", "正在保存商品", "backup.dba",
                        "select count(*) from jxc_citem where modi=1 and zid like '2%'", downloadedGoods, true};
const Road goodsParse{"GoodsParse", "正在读取商品", "backup.dba",
                      "select count(*) from jxc_citem where modi=1 and zid like '2%'", wholeShopGoods, true};
const Road itemTextSave{"ItemTextSave", "正在生成内件信息", "order.dba",
                        "select count(*) from shou where 内件信息<>'旧的内件'", listedOrders, false};

struct CloseCase {
    const Road* road;
    ExitAnswer answer;
};

std::vector<OrderLine> listed()
{
    std::vector<OrderLine> lines;
    for (int i = 0; i < listedOrders; ++i) {
        OrderLine l;
        l.tid = QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0'));
        l.name = QStringLiteral("张三");
        l.items = QStringLiteral("旧的内件");
        l.extra = {{QStringLiteral("品名"), QStringLiteral("围巾")}, {QStringLiteral("规格"), QStringLiteral("红色")},
                   {QStringLiteral("properties"), QStringLiteral("红色")}, {QStringLiteral("数量"), 1}};
        lines.push_back(l);
    }
    return lines;
}
}  // namespace

std::string caseName(const testing::TestParamInfo<CloseCase>& info)
{
    static const char* const answers[] = {"Yes", "No", "Escape"};
    return std::string(info.param.road->name) + answers[int(info.param.answer)];
}

class ClosingDuringASave : public GoodsTest, public testing::WithParamInterface<CloseCase> {
protected:
    // The rows the road's write has finished.
    int done(const Road& road) const
    {
        return queryValue(QString::fromUtf8(road.database), QString::fromUtf8(road.doneRows)).toInt();
    }

    // Starts the road's write from its button, × pressed by `question` once the progress
    // box shows the road's text; what the write's failure said, if it failed.
    QString write(const Road& road, ExitQuestion& question)
    {
        question.closeWhen([&] { return Form14->Label1->Caption().startsWith(QString::fromUtf8(road.progressText)); },
                           [this, &road] { return done(road); });
        if (&road == &goodsRefresh || &road == &goodsParse) {
            QList<QPair<qint64, QString>> items;
            for (int i = 0; i < road.total; ++i) items.append({2000000 + i, QStringLiteral("商品%1").arg(i)});
            download(FakeAnswer::gbk(goodsAnswer(items)));
            return {};
        }
        choosePaidBetween(QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"));
        clickTab(Form1->TabControl2, 0);
        Form1->SpeedButton22->Click();
        try {
            Form1->SpeedButton18->Click();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }
};

class SaveCloseTest : public ClosingDuringASave {};

TEST_P(SaveCloseTest, TheWriteEndsWholeBeforeTheQuestionEndsTheProgram)
{
    const Road& road = *GetParam().road;
    const ExitAnswer answer = GetParam().answer;
    startWith({{"1001", "围巾", "", 0, 1}}, &road == &itemTextSave ? listed() : std::vector<OrderLine>{});
    ExitQuestion question(script, answer);
    EXPECT_EQ(write(road, question), QString());
    ExitQuestion::runUntil([&] { return question.asked && question.progressAnswered >= 0; });

    ASSERT_TRUE(question.asked);
    EXPECT_EQ(question.clicksTaken, question.clicksSent);
    EXPECT_TRUE(question.closedAtOnce);
    if (road.askedAfterTheWrite) {
        EXPECT_EQ(question.progressAsked, road.total);
    }
    EXPECT_EQ(question.progressAnswered, question.progressAsked) << "nothing is written while the question is open";
    EXPECT_EQ(Application->Terminated(), answer == ExitAnswer::Yes);
    EXPECT_EQ(done(road), road.total);
    EXPECT_EQ(script.Texts(), QStringList{"确定要退出程序吗？"});
}

INSTANTIATE_TEST_SUITE_P(ClosePressed, SaveCloseTest,
                         testing::Values(CloseCase{&goodsRefresh, ExitAnswer::Yes}, CloseCase{&goodsRefresh, ExitAnswer::No},
                                         CloseCase{&goodsRefresh, ExitAnswer::Escape},
                                         CloseCase{&goodsParse, ExitAnswer::Yes}, CloseCase{&goodsParse, ExitAnswer::No},
                                         CloseCase{&goodsParse, ExitAnswer::Escape},
                                         CloseCase{&itemTextSave, ExitAnswer::Yes},
                                         CloseCase{&itemTextSave, ExitAnswer::No},
                                         CloseCase{&itemTextSave, ExitAnswer::Escape}),
                         caseName);

// The write fails part-way (a full disk) while the × waits: the failed transaction is
// rolled back whole and the close it held comes all the same, as the question after the
// failure is told, never held for ever. The goods of 刷新 (one transaction) stay as they
// were; of the item-text save, the transactions committed before the failure stay.
namespace {
// The order K04500 lies in the third transaction of the item-text save; the last
// article in the middle of the goods' one.
const char* const fullDisk = "database or disk is full";
QString failingStatement(const Road& road)
{
    if (&road == &goodsRefresh) return QStringLiteral("before insert on jxc_citem when new.zid='2029999'");
    return QStringLiteral("before update on shou when old.tid='K04500'");
}
}  // namespace

class FailedSaveCloseTest : public ClosingDuringASave {};

TEST_P(FailedSaveCloseTest, AFailedWriteEndsWholeAndLetsTheCloseThrough)
{
    const Road& road = *GetParam().road;
    const ExitAnswer answer = GetParam().answer;
    const bool goods = &road == &goodsRefresh;
    startWith({{"1001", "围巾", "", 0, 1}}, goods ? std::vector<OrderLine>{} : listed());
    FullDisk full(file(QString::fromUtf8(road.database)), failingStatement(road));
    // The goods' failure is told inside the held close, before the question; the
    // item-text save's question comes between two transactions, before the failing one,
    // whose failure is told after it. Either way in plain words, naming the file.
    if (goods) script.Answer(IDOK);
    ExitQuestion question(script, answer);
    if (!goods) script.Answer(IDOK);
    EXPECT_EQ(write(road, question), QString()) << "the failure left the button's handler";
    ExitQuestion::runUntil([&] { return question.asked && question.progressAnswered >= 0; });

    ASSERT_TRUE(question.asked) << "the close held by the failed transaction never came";
    EXPECT_EQ(question.clicksTaken, question.clicksSent);
    EXPECT_TRUE(question.closedAtOnce);
    EXPECT_EQ(Application->Terminated(), answer == ExitAnswer::Yes);
    EXPECT_EQ(done(road), goods ? 0 : 4000);
    const QStringList texts = script.Texts();
    ASSERT_EQ(texts.size(), 2) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(texts.value(goods ? 1 : 0), "确定要退出程序吗？");
    const QString failure = texts.value(goods ? 0 : 1);
    EXPECT_TRUE(failure.contains(file(QString::fromUtf8(road.database)))) << failure.toStdString();
    for (const char* raw : {fullDisk, "update ", "insert ", "sqlite"})
        EXPECT_FALSE(failure.contains(QString::fromUtf8(raw), Qt::CaseInsensitive)) << failure.toStdString();
    EXPECT_FALSE(script.HadUnexpected());
}

INSTANTIATE_TEST_SUITE_P(DiskFullWhileClosePressed, FailedSaveCloseTest,
                         testing::Values(CloseCase{&goodsRefresh, ExitAnswer::Yes}, CloseCase{&goodsRefresh, ExitAnswer::No},
                                         CloseCase{&goodsRefresh, ExitAnswer::Escape},
                                         CloseCase{&itemTextSave, ExitAnswer::Yes},
                                         CloseCase{&itemTextSave, ExitAnswer::Escape}),
                         caseName);
