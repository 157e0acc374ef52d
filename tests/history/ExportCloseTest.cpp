// An export's file is written on a worker while the windows stay in the seller's
// hands. The seller presses × while it runs: before its first row (start), part-way
// (middle) and once its rows are written but the window has not taken its end (end);
// then 是, 否 or Escape. No row is written beneath the question; 否 and Escape let the
// export end whole and named; 是 leaves no file and no temporary, and an earlier file
// of the same name as it was. 取消 in the progress box does the same as 是 on every
// road, and a second export while one runs is refused.
#include "AppFixture.h"
#include "DialogScript.h"
#include "ExitQuestion.h"
#include "ExportJob.h"
#include "Gbk.h"
#include "OrderGenerator.h"
#include "SaveDialog.h"
#include "Shell.h"
#include "TestFiles.h"
#include "TestTime.h"
#include "TForm1.h"
#include "TForm14.h"
#include "TForm20.h"
#include "TMyThreadb.h"
#include "Timers.h"
#include "WorkbookReader.h"
#include "Workers.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <optional>

namespace {
constexpr int kRows = 3000;   // well past the rows between two looks at the question

// The doors of the exports: each the seller's own handler, and the file it writes.
enum class Road { HistoryTable, HistoryWorkbook, ListWorkbook, CarrierCsv, CarrierTable, Pinduoduo };
enum class Moment { Start, Middle, End };

const char* roadName(Road road)
{
    static const char* const names[] = {"HistoryTable", "HistoryWorkbook", "ListWorkbook", "CarrierCsv", "CarrierTable", "Pinduoduo"};
    return names[int(road)];
}

// Spins the window's thread, which runs no event meanwhile (so no timer of the
// program takes the export's end), until `done` holds.
void spinUntil(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(ceilingMs(120000));
    while (!done() && !deadline.hasExpired()) QThread::yieldCurrentThread();
    EXPECT_TRUE(done()) << "the worker never got there";
}

class ExportRunTest : public AppTest {
protected:
    void SetUp() override
    {
        savedHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        AppTest::SetUp();
        // Archived orders for the history, ticked orders of another channel for the list.
        std::vector<OrderLine> lines;
        for (int i = 0; i < kRows; ++i) {
            OrderLine line;
            line.tid = QStringLiteral("T%1").arg(i, 5, 10, QLatin1Char('0'));
            line.gid = 1;
            line.name = QStringLiteral("收件人%1").arg(i);
            line.carrier = QStringLiteral("中通快递");
            line.extra = {{QStringLiteral("printime"), QStringLiteral("2024-05-03 12:00:00")}, {QStringLiteral("outb"), 2},
                          {QStringLiteral("channel"), QStringLiteral("PIN_DUO_DUO")}};
            lines.push_back(line);
        }
        insertOrders(file(QStringLiteral("backup.dba")), lines);
        for (OrderLine& line : lines) line.extra.remove(QStringLiteral("outb"));
        insertOrders(file(QStringLiteral("order.dba")), lines);
        answerLogin(script);
        startProgram();
        script.ClearLog();
        setShellRecorder([this](const ShellCall& call) -> std::optional<int> {
            opened << call.program;
            return 0;
        });
        // The Pinduoduo file goes where the seller chooses: here beside the others.
        QDir().mkpath(exported(QString()));
        TSaveDialog::SetChooser([this](const TSaveDialog&) -> std::optional<QString> { return exported(QStringLiteral("pdd.xlsx")); });
    }
    void TearDown() override
    {
        setShellRecorder({});
        TSaveDialog::SetChooser({});
        AppTest::TearDown();
        qputenv("HOME", savedHome);
    }

    // The history of the first week of May, or the order list over every order, as the
    // seller lists them.
    void listRows(Road road)
    {
        if (road == Road::HistoryTable || road == Road::HistoryWorkbook) {
            Form1->DateTimePicker3->SetDate(StrToDate(QStringLiteral("2024-05-01")));
            Form1->ComboBox11->SetText(QStringLiteral("00"));
            Form1->DateTimePicker4->SetDate(StrToDate(QStringLiteral("2024-05-07")));
            Form1->ComboBox17->SetText(QStringLiteral("买家ID"));
            Form1->ComboBox18->SetText(QStringLiteral("全部"));
            Form1->SpeedButton31->Click();
            Form1->ADOQuery2->waitForRows();
            return;
        }
        // Every order ticked, as the seller leaves them (the start clears the ticks).
        execSql(QStringLiteral("order.dba"), QStringLiteral("update shou set gid=1"));
        Form1->ADOQuery1->Close();
        Form1->ADOQuery1->SQL()->Clear();
        Form1->ADOQuery1->SQL()->Add(QStringLiteral("select * from shou order by tid"));
        Form1->ADOQuery1->Open();
        Form1->ADOQuery1->waitForRows();
    }
    static void press(Road road)
    {
        switch (road) {
        case Road::HistoryTable: Form1->N34Click(nullptr); break;
        case Road::HistoryWorkbook: Form1->xls1Click(nullptr); break;
        case Road::ListWorkbook: Form1->N7Click(nullptr); break;
        case Road::CarrierCsv:
        case Road::CarrierTable:
            Form20->Show();
            Form20->RadioGroup1->SetItemIndex(road == Road::CarrierCsv ? 2 : 1);
            Form20->SpeedButton6->Click();
            break;
        case Road::Pinduoduo: Form1->N16Click(nullptr); break;
        }
    }
    // The file a road writes: its fixed name, or the one workbook of its template.
    QString written(Road road) const
    {
        switch (road) {
        case Road::HistoryTable:
        case Road::CarrierTable: return exported(QStringLiteral("book.xls"));
        case Road::CarrierCsv: return exported(QStringLiteral("bookl.csv"));
        case Road::Pinduoduo: return exported(QStringLiteral("pdd.xlsx"));
        case Road::HistoryWorkbook:
        case Road::ListWorkbook: break;
        }
        const QStringList books = QDir(exported(QString())).entryList({QStringLiteral("*.xlsx")}, QDir::Files);
        return books.size() == 1 ? exported(books[0]) : QString();
    }
    // The data rows of the written file, read back.
    int rowsIn(Road road) const
    {
        const QString path = written(road);
        const QByteArray bytes = fileBytes(path);
        switch (road) {
        case Road::HistoryTable:
        case Road::CarrierTable: return int(fromGbk(bytes).count(QStringLiteral("<tr>"))) - 1;
        case Road::Pinduoduo: return int(QString::fromUtf8(bytes).count(QStringLiteral("<tr>"))) - 2;
        case Road::CarrierCsv: return int(fromGbk(bytes).count(QStringLiteral("\r\n"))) - 1;
        case Road::HistoryWorkbook:
        case Road::ListWorkbook: return WorkbookReader(path).rowCount() - 1;
        }
        return -1;
    }
    // Every entry of the export folder, hidden ones included, with the start of its bytes.
    QStringList folder() const
    {
        QStringList found;
        const QDir d(exported(QString()));
        for (const QString& name : d.entryList(QDir::Files | QDir::Hidden, QDir::Name))
            found << name + QLatin1Char(':') + QString::fromLatin1(fileBytes(d.filePath(name)).left(3));
        return found;
    }
    // The worker's file, whole beside the place it takes once the window sees the end.
    bool madeWhole() const
    {
        for (const QString& entry : folder())
            if (entry.section(QLatin1Char(':'), 0, 0).endsWith(QStringLiteral(".part"))) return true;
        return false;
    }
    // An earlier file of the fixed name, which only a whole export replaces.
    void writeEarlierFile(Road road)
    {
        // The Pinduoduo file's place is the seller's choice, asked to be overwritten.
        if (road != Road::HistoryWorkbook && road != Road::ListWorkbook && road != Road::Pinduoduo) writeBytes(written(road), "old");
    }
    QString exported(const QString& name) const { return home.path() + QStringLiteral("/订单导出/") + name; }

    QTemporaryDir home;
    QByteArray savedHome;
    DialogScript script;
    QStringList opened;
};

struct CloseCase {
    Road road;
    Moment moment;
    ExitAnswer answer;
};

std::string closeCaseName(const testing::TestParamInfo<CloseCase>& info)
{
    static const char* const moments[] = {"Start", "Middle", "End"};
    static const char* const answers[] = {"Yes", "No", "Escape"};
    return std::string(roadName(info.param.road)) + moments[int(info.param.moment)] + answers[int(info.param.answer)];
}

std::vector<CloseCase> everyCloseCase()
{
    std::vector<CloseCase> cases;
    for (Road road : {Road::HistoryTable, Road::HistoryWorkbook})
        for (Moment moment : {Moment::Start, Moment::Middle, Moment::End})
            for (ExitAnswer answer : {ExitAnswer::Yes, ExitAnswer::No, ExitAnswer::Escape}) cases.push_back({road, moment, answer});
    // The other doors reach the same job: 是 part-way on each.
    for (Road road : {Road::ListWorkbook, Road::CarrierCsv, Road::CarrierTable, Road::Pinduoduo})
        cases.push_back({road, Moment::Middle, ExitAnswer::Yes});
    return cases;
}
}  // namespace

class ExportCloseTest : public ExportRunTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(ExportCloseTest, YesLeavesNoFileAndTheOthersLetTheExportEndWhole)
{
    const CloseCase c = GetParam();
    listRows(c.road);
    writeEarlierFile(c.road);
    const QStringList before = folder();
    const bool done = c.answer != ExitAnswer::Yes;
    ExitQuestion question(script, c.answer);
    if (done) script.Answer(IDNO);   // 是否打开所在文件夹？
    // The worker is held at its first row until the moment comes.
    std::optional<TickHold> hold;
    hold.emplace();
    question.closeWhen(
        [&] {
            if (!exportRunning()) return false;
            if (c.moment == Moment::Start) {
                spinUntil([] { return TickHold::waitingAtStep() == 1; });
                return true;
            }
            if (c.moment == Moment::Middle) {
                // Let go, and held again at its next look once it has passed its first
                // (on a machine that stalls the test meanwhile, at its end).
                spinUntil([] { return TickHold::waitingAtStep() == 1; });
                hold.reset();
                spinUntil([] { return TickHold::waitingAtStep() == 0; });
                hold.emplace();
                spinUntil([&] { return TickHold::waitingAtStep() == 1 || madeWhole(); });
                return true;
            }
            // Every row written, the file whole beside its place, and its end not taken.
            hold.reset();
            spinUntil([&] { return madeWhole(); });
            return true;
        },
        [&] {
            hold.reset();   // the question holds the worker from here on
            return int(folder().size());
        });
    question.restWhen([&] { return TickHold::waitingAtStep() == 1 || madeWhole(); });
    press(c.road);
    ExitQuestion::runUntil([&] { return question.progressAnswered >= 0 && !exportRunning(); }, 120000);

    ASSERT_TRUE(question.asked);
    EXPECT_EQ(question.clicksTaken, question.clicksSent);
    EXPECT_TRUE(question.closedAtOnce);
    EXPECT_EQ(question.progressAnswered, question.progressAsked) << "a file was made beneath the question";
    if (!done) {
        ASSERT_TRUE(Application->Terminated());
        // As the program does once its event loop has ended.
        RunningWorker::waitForAll();
        EXPECT_EQ(RunningWorker::count(), 0);
        EXPECT_FALSE(exportRunning());
        EXPECT_EQ(folder(), before);
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_EQ(script.Texts(), QStringList{"确定要退出程序吗？"});
        return;
    }
    EXPECT_EQ(rowsIn(c.road), kRows);
    EXPECT_EQ(opened.value(0), written(c.road));
    EXPECT_EQ(script.Texts(), QStringList({"确定要退出程序吗？", "已导出到：\n" + written(c.road) + "\n\n是否打开所在文件夹？"}));
    EXPECT_EQ(folder().size(), before.size() + (c.road == Road::HistoryTable ? 0 : 1));
}

INSTANTIATE_TEST_SUITE_P(ClosePressed, ExportCloseTest, testing::ValuesIn(everyCloseCase()), closeCaseName);

class ExportCancelTest : public ExportRunTest, public testing::WithParamInterface<Road> {};

TEST_P(ExportCancelTest, CancelLeavesNoFileAndAnEarlierOneAsItWas)
{
    const Road road = GetParam();
    listRows(road);
    writeEarlierFile(road);
    const QStringList before = folder();
    std::optional<TickHold> hold;
    hold.emplace();
    press(road);
    ASSERT_TRUE(exportRunning());
    ASSERT_TRUE(exportBox()->Visible());
    ASSERT_TRUE(exportBox()->Button2->Visible());
    spinUntil([] { return TickHold::waitingAtStep() == 1; });
    // The count stands over 取消, both in the middle of the box.
    const TLabel* count = exportBox()->Label1;
    EXPECT_TRUE(count->Caption().startsWith("已导出 ")) << count->Caption().toStdString();
    EXPECT_NEAR(count->Left() + count->Width() / 2, exportBox()->ClientWidth() / 2, 2);
    EXPECT_NEAR(exportBox()->Button2->Left() + exportBox()->Button2->Width() / 2, exportBox()->ClientWidth() / 2, 2);
    exportBox()->Button2->Click();   // 取消
    hold.reset();
    ExitQuestion::runUntil([] { return !exportRunning(); }, 120000);
    EXPECT_FALSE(exportBox()->Visible());
    EXPECT_EQ(folder(), before);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(script.Texts().isEmpty());
}

// 取消 pressed after the last row, the file whole beside its place and the window not
// yet at its end (nothing of the program runs while the test spins): still no file.
TEST_P(ExportCancelTest, CancelAfterTheLastRowStillLeavesNoFile)
{
    const Road road = GetParam();
    listRows(road);
    writeEarlierFile(road);
    const QStringList before = folder();
    press(road);
    spinUntil([&] { return madeWhole(); });
    // The worker returns right after its file is made; a moment lets it, though the
    // verdict does not depend on it.
    QThread::msleep(50);
    exportBox()->Button2->Click();   // 取消
    ExitQuestion::runUntil([] { return !exportRunning(); }, 120000);
    EXPECT_FALSE(exportBox()->Visible());
    EXPECT_EQ(folder(), before);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(script.Texts().isEmpty());
}

TEST_P(ExportCancelTest, ASecondExportWhileOneRunsIsRefusedAndTheFirstEndsWhole)
{
    const Road road = GetParam();
    listRows(road);
    std::optional<TickHold> hold;
    hold.emplace();
    script.Answer(IDOK).Answer(IDNO);
    press(road);
    ASSERT_TRUE(exportRunning());
    press(road);
    EXPECT_EQ(script.Texts(), QStringList{"正在导出，请等这次导出完成后再试！"});
    hold.reset();
    ExitQuestion::runUntil([] { return !exportRunning(); }, 120000);
    EXPECT_EQ(rowsIn(road), kRows);
    EXPECT_EQ(script.Texts().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, ExportCancelTest,
                         testing::Values(Road::HistoryTable, Road::HistoryWorkbook, Road::ListWorkbook, Road::CarrierCsv,
                                         Road::CarrierTable, Road::Pinduoduo),
                         [](const testing::TestParamInfo<Road>& info) { return std::string(roadName(info.param)); });

// The intakes show, empty and close their own box whenever they run: a merge pass that
// begins (and would end) while an export runs leaves the export's count and 取消 with
// the seller.
TEST_F(ExportRunTest, AMergePassDuringAnExportLeavesItsCancelToTheSeller)
{
    listRows(Road::HistoryTable);
    writeEarlierFile(Road::HistoryTable);
    const QStringList before = folder();
    std::optional<TickHold> hold;
    hold.emplace();
    press(Road::HistoryTable);
    spinUntil([] { return TickHold::waitingAtStep() == 1; });
    startMergeThread();   // as every intake of orders does once its rows are written
    ExitQuestion::runUntil([] { return Form14->Visible() || !Form1->mergeThread; }, 120000);
    ASSERT_TRUE(exportBox()->Visible());
    ASSERT_TRUE(exportBox()->Button2->Visible());
    exportBox()->Button2->Click();   // 取消
    hold.reset();
    ExitQuestion::runUntil([] { return !exportRunning() && !Form1->mergeThread; }, 120000);
    EXPECT_FALSE(exportBox()->Visible());
    EXPECT_EQ(folder(), before);
    EXPECT_TRUE(opened.isEmpty());
}

// A kill part-way leaves the export's temporary, or the part of it the file layer was
// writing; the next export after the restart takes them away and ends whole.
TEST_F(ExportRunTest, AnExportAfterAKillRemovesWhatTheKilledOneLeft)
{
    writeBytes(exported(QStringLiteral(".booklme-20240503-120000-000.xlsx.part")), "PK");
    writeBytes(exported(QStringLiteral(".book.xls.part.Ab12Cd")), "<ht");
    listRows(Road::HistoryTable);
    script.Answer(IDNO);
    press(Road::HistoryTable);
    ExitQuestion::runUntil([] { return !exportRunning(); }, 120000);
    EXPECT_EQ(rowsIn(Road::HistoryTable), kRows);
    QStringList names;
    for (const QString& entry : folder()) names << entry.section(QLatin1Char(':'), 0, 0);
    EXPECT_EQ(names, QStringList{"book.xls"});
}
