// The program killed between the writes of a change to an order that has its archive
// copy (archived, or shipped since): before each statement that writes, in turn, and
// after the last. The next start on the files the kill left, its transfer, the ship
// sync and the purge after the retention leave the history with the order's line once:
// changed where the order database held the change when the kill came, as it was
// where it did not. The change runs in a child process (this test program, on the child
// test below), from the seller's button; the next start in another.
#include "ChildRun.h"
#include "OrderPartsHistory.h"
#include "SqlRows.h"
#include "SqlStatement.h"
#include "TestFiles.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <sqlite3.h>

namespace {
const char* const ChildInfo = "TESS_ARCHIVED_KILL_INFO";
const char* const ChildRoad = "TESS_ARCHIVED_KILL_ROAD";
const char* const ChildFrom = "TESS_ARCHIVED_KILL_FROM";      // the program folder the child starts from
const char* const ChildKillAt = "TESS_ARCHIVED_KILL_AT";      // the write before which it dies
const char* const ChildResult = "TESS_ARCHIVED_KILL_RESULT";  // where the next start tells what it left
const QString wholeX = QStringLiteral("订单号='X'");
const QString roadDone = QStringLiteral("road.done");

enum class Road { EditorSave, AddressEdit, BatchMemo, QuantitySplit, NumberCancel, NumberFetch };

struct KillCase {
    Road road;
    bool upgraded;
    bool shipped;
};

std::string caseName(const testing::TestParamInfo<KillCase>& info)
{
    static const char* const roads[] = {"editorSave", "addressEdit", "batchMemo", "quantitySplit", "numberCancel", "numberFetch"};
    return std::string(info.param.upgraded ? "upgraded_" : "fresh_") + (info.param.shipped ? "shipped_" : "archived_")
           + roads[int(info.param.road)];
}

// What a road writes, as the order database shows it once written, and X's archived line
// before and after it (as archivedLines reads it, the ship flag left out, then as
// archivedNumbers reads it).
struct RoadChange {
    QString written;   // a condition on X's rows that holds once the change is in
    QString before, after;
    QString numbersBefore = QStringLiteral("X|ZT1|中通快递"), numbersAfter = QStringLiteral("X|ZT1|中通快递");
};

RoadChange changeOf(Road road)
{
    const QString before = QStringLiteral("X|1|T恤|10|张三||");
    switch (road) {
    case Road::EditorSave: return {QStringLiteral("卖家备注='改'"), before, QStringLiteral("X|1|T恤|10|张三|改|")};
    case Road::AddressEdit: return {QStringLiteral("姓名='李四'"), before, QStringLiteral("X|1|T恤|10|李四||")};
    case Road::BatchMemo: return {QStringLiteral("卖家备注='易碎'"), before, QStringLiteral("X|1|T恤|10|张三|易碎|")};
    case Road::QuantitySplit: return {QStringLiteral("tid='X0'"), before, QStringLiteral("X|0|T恤|5|张三||")};
    case Road::NumberCancel:
        return {QStringLiteral("快递单号=''"), before, before, QStringLiteral("X|E1|中通热敏"), QStringLiteral("X||")};
    case Road::NumberFetch:
        return {QStringLiteral("快递单号='E2'"), before, before, QStringLiteral("X|ZT1|中通快递"), QStringLiteral("X|E2|中通热敏")};
    }
    return {};
}

// Dies before the `at`th statement that writes, on the connection it watches.
int dieBeforeWrite(unsigned, void* context, void* statement, void*)
{
    auto* writes = static_cast<std::pair<int, int>*>(context);
    if (!sqlite3_stmt_readonly(static_cast<sqlite3_stmt*>(statement)) && ++writes->first == writes->second) raise(SIGKILL);
    return 0;
}

}  // namespace

class ArchivedChangeKillChild : public OrderPartsHistoryTest {
protected:
    // The program started on the folder the parent built, as the seller left it.
    bool startOnGivenFolder()
    {
        if (!takeParentsFolder(ChildFrom, ChildInfo)) return false;
        return true;
    }
};

// Runs only as the first child of the test below: the change, killed at the write chosen.
TEST_F(ArchivedChangeKillChild, ChangesTheArchivedOrder)
{
    if (!qEnvironmentVariableIsSet(ChildKillAt) || !startOnGivenFolder()) GTEST_SKIP() << "run by ArchivedChangeKillTest";
    answerLogin(script);
    startProgram();
    ASSERT_FALSE(Application->Terminated());
    Form1->CheckBox47->SetChecked(false);

    std::pair<int, int> writes{0, qEnvironmentVariableIntValue(ChildKillAt)};
    for (TADOConnection* c : {Form1->ADOConnection1, Form1->ADOConnection2})
        sqlite3_trace_v2(SqlStatement(*c, QStringLiteral("select 1")).db(), SQLITE_TRACE_STMT, dieBeforeWrite, &writes);
    switch (Road(qEnvironmentVariableIntValue(ChildRoad))) {
    case Road::EditorSave: typeMemo(wholeX, QStringLiteral("改")); break;
    case Road::AddressEdit: renameRecipient(wholeX, QStringLiteral("李四")); break;
    case Road::BatchMemo: batchMemo(wholeX, QStringLiteral("易碎")); break;
    case Road::QuantitySplit: splitQuantity(); break;
    case Road::NumberCancel: cancelNumber(wholeX); break;
    case Road::NumberFetch: thermalNumber(wholeX, QStringLiteral("E2")); break;
    }
    // Through every write: killed after the last, the folder stays for the parent.
    QFile(file(roadDone)).open(QIODevice::WriteOnly);
    raise(SIGKILL);
}

// Runs only as the second child: the next start on the files the kill left, the ship
// sync, and the start after the retention; it writes whether the order database held
// the change, then X's archived lines, their numbers, and how many rows of X the order
// database keeps.
TEST_F(ArchivedChangeKillChild, StartsOnWhatTheKillLeft)
{
    if (qEnvironmentVariableIsSet(ChildKillAt) || !startOnGivenFolder()) GTEST_SKIP() << "run by ArchivedChangeKillTest";
    // Read as the start opens the file: a transaction the kill cut goes back.
    const QString written = changeOf(Road(qEnvironmentVariableIntValue(ChildRoad))).written;
    const QString held =
        sqlRows(file(orderDb), QStringLiteral("select count(*) from shou where 订单号='X' and ") + written).value(0).value(0);
    // Days later: the start's transfer, then its purge.
    for (const QString& db : {orderDb, archiveDb})
        execSql(db, QStringLiteral("update shou set printime=datetime(printime,'-3 days') where printime is not null"));
    answerLogin(script);
    startProgram();
    ASSERT_FALSE(Application->Terminated());
    shipSync();
    daysPass();   // what the sync marked archived is purged too
    QFile out(qEnvironmentVariable(ChildResult));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write((QString(held == QStringLiteral("0") ? "0" : "1") + QLatin1Char('\n')).toUtf8());
    for (const QString& line : archivedLines() + archivedNumbers())
        if (line.startsWith(QStringLiteral("X|"))) out.write((line + QLatin1Char('\n')).toUtf8());
    out.write(queryValue(orderDb, QStringLiteral("select count(*) from shou where 订单号='X'")).toUtf8());
}

class ArchivedChangeKillTest : public OrderPartsHistoryTest, public testing::WithParamInterface<KillCase> {
protected:
    // Runs a child test with the road, the folder it starts from and `more` set; back once
    // it ended. The folder the child worked in, "" when it named none.
    QString runChild(const QString& test, const QString& from, const std::vector<std::pair<const char*, QString>>& more)
    {
        qputenv(ChildRoad, QByteArray::number(int(GetParam().road)));
        qputenv(ChildFrom, QFile::encodeName(from));
        for (const auto& [name, value] : more) qputenv(name, QFile::encodeName(value));
        ChildRun child(ChildInfo, QStringLiteral("ArchivedChangeKillChild.") + test);
        for (const char* name : {ChildRoad, ChildFrom, ChildKillAt, ChildResult}) qunsetenv(name);
        EXPECT_TRUE(child.started());
        EXPECT_TRUE(child.waitForEnd(600000)) << test.toStdString() << " did not end";
        return child.database().isEmpty() ? QString() : QFileInfo(child.database()).path();
    }
};

TEST_P(ArchivedChangeKillTest, TheHistoryHoldsTheLineOnceAsTheOrderDatabaseHeldItWhenKilled)
{
    const KillCase& c = GetParam();
    const RoadChange change = changeOf(c.road);
    // X printed, archived by the history query and, for a shipped order, shipped: the
    // folder the kills start from each time.
    start(c.upgraded);
    if (HasFatalFailure()) return;
    print(wholeX);
    if (c.road == Road::NumberCancel) thermalNumber(wholeX, QStringLiteral("E1"));
    archive();
    if (c.shipped) ship(wholeX);
    if (HasFatalFailure()) return;
    ASSERT_EQ(queryValue(orderDb, QStringLiteral("select outb from shou where 订单号='X'")), c.shipped ? "3" : "2");
    QTemporaryDir built;
    for (const QFileInfo& f : QDir(dir.path()).entryInfoList(QDir::Files | QDir::Hidden))
        ASSERT_TRUE(QFile::copy(f.filePath(), built.filePath(f.fileName())));
    const QString shipFlag = c.shipped ? QStringLiteral("1") : QStringLiteral("0");

    bool done = false;
    for (int killAt = 1; !done && killAt < 200; ++killAt) {
        SCOPED_TRACE(killAt);
        const QString killed = runChild(QStringLiteral("ChangesTheArchivedOrder"), built.path(), {{ChildKillAt, QString::number(killAt)}});
        ASSERT_FALSE(killed.isEmpty()) << "the child never started the program";
        done = QFileInfo::exists(killed + QLatin1Char('/') + roadDone);

        QTemporaryDir scratch;
        const QString result = scratch.filePath(QStringLiteral("result"));
        runChild(QStringLiteral("StartsOnWhatTheKillLeft"), killed, {{ChildResult, result}});
        QDir(killed).removeRecursively();
        const QStringList lines = fileLines(result);
        ASSERT_GE(lines.size(), 2) << "the next start told nothing";
        const bool held = lines.first() == QStringLiteral("1");
        if (done) {
            EXPECT_TRUE(held) << "the road ended without its change";
        }
        EXPECT_EQ(lines.mid(1, lines.size() - 2).join(QLatin1Char(';')).toStdString(),
                  ((held ? change.after : change.before) + shipFlag + QLatin1Char(';')
                   + (held ? change.numbersAfter : change.numbersBefore))
                      .toStdString())
            << "X's line in the history, the change " << (held ? "held" : "not held");
        // The part split off was never printed: it alone waits in the order database.
        EXPECT_EQ(lines.last().toStdString(), held && c.road == Road::QuantitySplit ? "1" : "0") << "X's rows left unpurged";
    }
    EXPECT_TRUE(done) << "the road never got through";
}

INSTANTIATE_TEST_SUITE_P(Killed, ArchivedChangeKillTest,
                         testing::Values(KillCase{Road::EditorSave, false, false}, KillCase{Road::EditorSave, true, true},
                                         KillCase{Road::AddressEdit, false, true}, KillCase{Road::AddressEdit, true, false},
                                         KillCase{Road::BatchMemo, false, false}, KillCase{Road::BatchMemo, true, true},
                                         KillCase{Road::QuantitySplit, false, true}, KillCase{Road::NumberCancel, false, true},
                                         KillCase{Road::NumberCancel, true, false}, KillCase{Road::NumberFetch, false, true},
                                         KillCase{Road::NumberFetch, true, false}),
                         caseName);
