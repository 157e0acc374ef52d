// The goods box's save: the listed orders described again under the item-text options,
// the filter words and the goods catalogue; and the options kept between starts.
#include "GoodsFixture.h"
#include "ListWindow.h"
#include "SqlRows.h"
#include "TForm1.h"
#include "ProgramDir.h"
#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <cstdio>
#include <functional>

namespace {

// A line of order `tid` with its variant as received (properties) and as shown (规格).
OrderLine line(const QString& tid, int orderno, int count, const QString& title, const QString& variant, int quantity,
               const QString& itemId = QString())
{
    OrderLine l;
    l.tid = tid;
    l.orderno = orderno;
    l.ordercount = count;
    // The first line is the group's head with gid 0 and the later lines carry 3. A test of
    // unmerged orders has to overwrite this.
    l.gid = orderno == 1 ? 0 : 3;
    l.name = QStringLiteral("张三");
    l.items = QStringLiteral("旧的内件");
    // 规格 starts equal to properties, so a difference after a save is the save's doing. An empty
    // num_iid leaves only the title to find the catalogue row by.
    l.extra = {{QStringLiteral("品名"), title},
               {QStringLiteral("规格"), variant},
               {QStringLiteral("properties"), variant},
               {QStringLiteral("数量"), quantity},
               {QStringLiteral("num_iid"), itemId}};
    return l;
}

// The seller's choice of a separator.
void choose(TForm1* f, int separator)
{
    f->ComboBox12->SetItemIndex(separator);
    // The select handler is called by hand after the index is set, so that the choice goes through
    // the same code as one made in the box.
    f->ComboBox12Select(f->ComboBox12);
}

// Three lines A, B, C with S1, S2, S3 and quantities 1, 2, 1.
std::vector<OrderLine> threeLines()
{
    return {line("T3", 1, 3, "A", "S1", 1), line("T3", 2, 3, "B", "S2", 2), line("T3", 3, 3, "C", "S3", 1)};
}

}

class ItemTextSaveTest : public GoodsTest {
protected:
    // Hides the base method and swaps its arguments, since most tests here need orders and no
    // catalogue. The orders must be paid in May 2024 to be listed, and listed before save() can
    // describe them.
    void startWith(const std::vector<OrderLine>& lines, const std::vector<CatalogueRow>& goods = {})
    {
        GoodsTest::startWith(goods, lines);
        choosePaidBetween(QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"));
        clickTab(Form1->TabControl2, 0);   // 全部: refunded orders too
        Form1->SpeedButton22->Click();
    }
    QStringList column(const QString& tid, const QString& name) const
    {
        QStringList values;
        // Reads the stored rows and not the grid, in orderno order, so the first value is that of
        // the order's first line. The name goes into the SQL as it stands and must be a plain
        // column name.
        for (const QStringList& r : sqlRows(file(QStringLiteral("order.dba")),
                                            "select " + name + " from shou where tid='" + tid + "' order by orderno"))
            values << r[0];
        return values;
    }
    void save() { Form1->SpeedButton18->Click(); }
};

// One choice of options, applied after the orders are listed and before the save. The first line's
// expected text is kept apart from that of the other two because 品名加等 makes them differ.
struct TextCase {
    const char* name;
    std::function<void(TForm1*)> options;
    QString first;
    QString others;
};

class ItemTextOptionsTest : public ItemTextSaveTest, public ::testing::WithParamInterface<TextCase> {};

// The catalogue is not empty, so every save describes the listed orders again.
TEST_P(ItemTextOptionsTest, EveryRowOfTheGroupGetsTheComposedText)
{
    const TextCase& c = GetParam();
    // The one article, 围巾, matches none of the titles A, B and C, so the catalogue changes no name
    // and the expected texts depend on the options alone.
    startWith(threeLines(), {{"1001", "围巾", "", 0, 1}});
    c.options(Form1);
    save();
    EXPECT_EQ(column("T3", "内件信息"), QStringList({c.first, c.others, c.others}));
    // A finished save leaves no change pending, neither of the filter words nor of the options.
    EXPECT_EQ(filterWordsChanged + itemFormatChanged, 0);
}

// Separator 0 puts each line on a row of its own, 1 joins them with ；, and 2 joins them with
// nothing and gives the first line "A等". With CheckBox45 off a space joins them. Without the title
// its following space stays, hence " S1 *1".
INSTANTIATE_TEST_SUITE_P(
    Options, ItemTextOptionsTest,
    ::testing::Values(
        TextCase{"Initial", [](TForm1*) {}, "A S1 *1\r\nB S2 *2\r\nC S3 *1", "A S1 *1\r\nB S2 *2\r\nC S3 *1"},
        TextCase{"Numbered", [](TForm1* f) { f->CheckBox44->SetChecked(true); },
                 "(1)A S1 *1\r\n(2)B S2 *2\r\n(3)C S3 *1", "(1)A S1 *1\r\n(2)B S2 *2\r\n(3)C S3 *1"},
        TextCase{"Semicolon", [](TForm1* f) { choose(f, 1); }, "A S1 *1；B S2 *2；C S3 *1",
                 "A S1 *1；B S2 *2；C S3 *1"},
        TextCase{"SeveralOff", [](TForm1* f) { f->CheckBox45->SetChecked(false); }, "A S1 *1 B S2 *2 C S3 *1",
                 "A S1 *1 B S2 *2 C S3 *1"},
        TextCase{"TitleWithEtc", [](TForm1* f) { choose(f, 2); }, "A等", "A S1 *1B S2 *2C S3 *1"},
        TextCase{"NoTitle", [](TForm1* f) { f->CheckBox40->SetChecked(false); }, " S1 *1\r\n S2 *2\r\n S3 *1",
                 " S1 *1\r\n S2 *2\r\n S3 *1"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST_F(ItemTextSaveTest, RefundedLinesAddNothingAndUnlistedOrdersKeepTheirText)
{
    std::vector<OrderLine> lines = threeLines();
    // Only line C is refunded: its text drops out of the order's, yet its row still gets the text
    // made of A and B.
    lines[2].refund = QStringLiteral("已退款");
    OrderLine single = line("S", 1, 1, "帽子", "黑", 1);
    // The refunded line is the whole order, so nothing is left to describe and the old text gives
    // way to an empty one.
    single.refund = QStringLiteral("已申请");
    lines.push_back(single);
    lines.push_back(line("ONE", 1, 1, "围巾", "红", 1));
    OrderLine june = line("JUNE", 1, 1, "手套", "白", 1);
    // Paid outside the listed range, so the save must not touch it.
    june.payTime = QStringLiteral("2024-06-03 12:00:00");
    lines.push_back(june);
    startWith(lines);
    choose(Form1, 2);   // 品名加等 is no title-with-etc for a single line

    save();

    EXPECT_EQ(column("T3", "内件信息"), QStringList({"A等", "A S1 *1B S2 *2", "A S1 *1B S2 *2"}));
    EXPECT_EQ(column("S", "内件信息"), QStringList({""}));
    EXPECT_EQ(column("ONE", "内件信息"), QStringList({"围巾 红 *1"}));
    EXPECT_EQ(column("JUNE", "内件信息"), QStringList({"旧的内件"}));
    // The list shows what was stored.
    Form1->MemTableEh1->Locate(QStringLiteral("tid"), QStringLiteral("ONE"));
    EXPECT_EQ(Form1->MemTableEh1->FieldByName(QStringLiteral("内件信息"))->AsString(), QStringLiteral("围巾 红 *1"));
}

TEST_F(ItemTextSaveTest, TitleWithEtcMarksOnlyTheFirstLineOfAnOrderNotMerged)
{
    // As a download writes an order: every line a group head of its own.
    std::vector<OrderLine> lines = threeLines();
    // The rows now share only their tid. The text must still gather all three lines, and "A等" must
    // go to the first alone although each row looks like a head.
    for (OrderLine& l : lines) {
        l.gid = 0;
        l.ordercount = 1;
    }
    startWith(lines);
    choose(Form1, 2);

    save();

    EXPECT_EQ(column("T3", "内件信息"), QStringList({"A等", "A S1 *1B S2 *2C S3 *1", "A S1 *1B S2 *2C S3 *1"}));
}

TEST_F(ItemTextSaveTest, FilterWordsCleanTheVariantFromWhatWasReceived)
{
    std::vector<OrderLine> lines = {line("V", 1, 1, "T恤", "颜色：红 尺码：XL", 1)};
    startWith(lines);
    Form1->Edit15->SetText(QStringLiteral("颜色："));
    Form1->SpeedButton27->Click();
    // The full-width colon is turned into a plain one as the word is added. The variant's colons
    // are turned too, so "颜色：红 尺码：XL" becomes "颜色:红 尺码:XL" and loses "颜色:", which leaves "红
    // 尺码:XL".
    EXPECT_EQ(Form1->Edit15->Text(), QStringLiteral("颜色:"));
    save();
    EXPECT_EQ(column("V", "规格"), QStringList({"红 尺码:XL"}));
    EXPECT_EQ(column("V", "内件信息"), QStringList({"T恤 红 尺码:XL *1"}));

    // The last word deleted: the variant is what was received again, colons and all.
    Form1->ListBox2->SetItemIndex(0);
    Form1->SpeedButton28->Click();
    save();
    // 规格 had already lost the word, so this text can only come back from properties, which the
    // saves leave as received.
    EXPECT_EQ(column("V", "规格"), QStringList({"颜色：红 尺码：XL"}));
    EXPECT_EQ(Form1->ListBox2->Items()->Count(), 0);
}

TEST_F(ItemTextSaveTest, TitlesComeFromTheCatalogueByItemIdOrByTitle)
{
    // ID and EMPTY find their articles by item id, as their titles differ from the catalogue's.
    // HAND has no id and is found by its title 手工商品.
    startWith({line("ID", 1, 1, "短名旧", "", 1, "1001"), line("EMPTY", 1, 1, "围巾", "", 1, "1002"),
               line("HAND", 1, 1, "手工商品", "", 1)},
              {{"1001", "官方标题", "短名", 0, 1}, {"1002", "围巾官方", "", 0, 1}, {"", "手工商品", "手工", 2, 1}});

    Form1->CheckBox84->SetChecked(true);
    save();
    // An empty short name leaves the title alone.
    EXPECT_EQ(column("ID", "品名") + column("EMPTY", "品名") + column("HAND", "品名"),
              QStringList({"短名", "围巾", "手工"}));

    // Without short names the catalogue's own title comes back; a line without an id keeps its name.
    Form1->CheckBox84->SetChecked(false);
    save();
    // The first save stored 手工 as HAND's name, which is no catalogue title, so the second save
    // finds no article for it. The other two are still found by id.
    EXPECT_EQ(column("ID", "品名") + column("EMPTY", "品名") + column("HAND", "品名"),
              QStringList({"官方标题", "围巾官方", "手工"}));
    // The empty variant keeps its place between title and quantity, hence the two spaces.
    EXPECT_EQ(column("ID", "内件信息"), QStringList({"官方标题  *1"}));
}

TEST_F(ItemTextSaveTest, InterlocksKeepTitleWithEtcMeaningful)
{
    startWith({});
    TForm1* f = Form1;
    f->ComboBox12->SetItemIndex(2);
    // Ticking this box while 品名加等 is chosen puts the separator back to the first entry.
    f->CheckBox42->SetChecked(true);
    EXPECT_EQ(f->ComboBox12->ItemIndex(), 0);

    f->ComboBox12->SetItemIndex(2);
    // Unticked first so that the next call is a real change. With 品名加等 chosen, ticking it again
    // leaves the title as the only part ticked.
    f->CheckBox45->SetChecked(false);
    f->CheckBox45->SetChecked(true);
    EXPECT_TRUE(f->CheckBox40->Checked());
    EXPECT_FALSE(f->CheckBox41->Checked() || f->CheckBox42->Checked() || f->CheckBox43->Checked());
    EXPECT_EQ(f->ComboBox12->ItemIndex(), 2);
}

TEST_F(ItemTextSaveTest, OptionsAndFilterWordsSurviveARestartWithoutASave)
{
    startWith({});
    TForm1* f = Form1;
    f->CheckBox44->SetChecked(true);
    f->CheckBox43->SetChecked(false);
    choose(f, 1);
    // An empty word and a repeated one are both kept as entries, so the list must come back with
    // three in the order typed.
    for (const char* word : {"颜色:", "", "颜色:"}) {
        f->Edit15->SetText(QString::fromUtf8(word));
        f->SpeedButton27->Click();
    }
    // The answer has to be queued before the close query, which asks its question at once.
    script.Answer(IDYES);   // 确定要退出程序吗？
    bool canClose = false;
    f->FormCloseQuery(f, canClose);

    TearDown();
    SetUp();
    // The test process lives on through the restart, so the counters are cleared by hand to stand
    // as in a new process.
    filterWordsChanged = itemFormatChanged = 0;
    answerLogin(script);
    startProgram();
    f = Form1;
    EXPECT_TRUE(f->CheckBox44->Checked());
    EXPECT_FALSE(f->CheckBox43->Checked());
    EXPECT_TRUE(f->CheckBox40->Checked());
    EXPECT_EQ(f->ComboBox12->ItemIndex(), 1);
    ASSERT_EQ(f->ListBox2->Items()->Count(), 3);
    EXPECT_EQ(f->ListBox2->Items()->Strings(1), QString());
    EXPECT_EQ(f->ListBox2->Items()->Strings(2), QStringLiteral("颜色:"));
}

namespace {
const char* const saveChildFolder = "TESS_GOODS_SAVE_FOLDER";
}

// Not a test of its own: the process the kill test below starts and kills. It runs the
// program on the folder it is given and saves the goods box over the listed orders.
TEST_F(ItemTextSaveTest, SaveRunInAProcessOfItsOwn)
{
    const QString folder = qEnvironmentVariable(saveChildFolder);
    // In an ordinary run the variable is not set and the test is skipped; only the kill test sets
    // it for its child.
    if (folder.isEmpty()) GTEST_SKIP() << "started by the kill test only";
    setExeDirOverride(folder);
    answerLogin(script);
    startProgram();
    script.ClearLog();
    Form1->SpeedButton2->Click();
    choosePaidBetween(QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"));
    clickTab(Form1->TabControl2, 0);
    Form1->SpeedButton22->Click();
    std::printf("saving\n");
    // Flushed at once, because a killed process never writes out what is still in its buffer.
    std::fflush(stdout);
    save();
}

TEST_F(ItemTextSaveTest, ASaveKilledAtAnyMomentLeavesEveryOrderWholeWithItsOldOrItsNewText)
{
    constexpr int orders = 15000;
    std::vector<OrderLine> lines;
    for (int i = 0; i < orders; ++i)
        for (const OrderLine& l : {line("T", 1, 3, "A", "S1", 1), line("T", 2, 3, "B", "S2", 2),
                                   line("T", 3, 3, "C", "S3", 1)}) {
            lines.push_back(l);
            // Each order gets its own five-digit tid, K00000 to K14999, with three rows, 45000 in
            // all.
            lines.back().tid = QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0'));
        }
    insertOrders(file(QStringLiteral("order.dba")), lines);
    execSql(QStringLiteral("backup.dba"), QStringLiteral("insert into jxc_citem (zid,品名,简称,type,modi,modified) values "
                                                         "('1001','围巾','',0,1,'2024-05-01 10:00:00')"));
    const QString newCount = QStringLiteral("select count(*) from shou where 内件信息<>'旧的内件'");

    // A fixed seed gives the same kill points in every run, so a failing round can be repeated.
    QRandomGenerator random(20240503);
    for (int round = 0; round < 3; ++round) {
        // The killed round before left some orders with new texts, so each round starts again from
        // the old text everywhere.
        execSql(QStringLiteral("order.dba"), QStringLiteral("update shou set 内件信息='旧的内件'"));
        // Killed once this many rows hold their new text: somewhere inside the save, with
        // a transaction or more still to come.
        const int killAt = 1 + int(random.bounded(3 * orders - 3000));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(saveChildFolder), dir.path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ItemTextSaveTest.SaveRunInAProcessOfItsOwn")});
        ASSERT_TRUE(child.waitForStarted());
        // Another process sees only committed rows, so the count grows by whole transactions and
        // may pass killAt. The loop also ends if the child stops by itself, which the exit status
        // then shows.
        while (child.state() == QProcess::Running && queryValue(QStringLiteral("order.dba"), newCount).toInt() < killAt)
            QThread::msleep(1);
        child.kill();
        child.waitForFinished();
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "round " << round << ": the save ended before it was killed";

        QMap<QString, QSet<QString>> textsOf;
        // The first read after the kill makes SQLite undo a transaction the child left open, as
        // the program's next start would.
        for (const QStringList& r :
             sqlRows(file(QStringLiteral("order.dba")), QStringLiteral("select tid, 内件信息 from shou")))
            textsOf[r[0]].insert(r[1]);
        int half = 0;
        // The three rows of an order share one text, old or new, so a whole order has a set of
        // one. Two new rows beside an old one would give two texts and count as half written.
        for (auto it = textsOf.cbegin(); it != textsOf.cend(); ++it)
            if (it.value().size() != 1) ++half;
        EXPECT_EQ(half, 0) << "round " << round << ", killed at " << killAt << " rows";
    }
}
