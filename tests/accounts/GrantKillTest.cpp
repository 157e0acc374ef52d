// The program killed inside a grant, before each of its writes in turn, before its
// commit and after its end, then started again on the files the kill left: the shop
// rows, the templates and the logins, read together, hold the whole grant or none of
// it. The grant runs in a child process (this test program, on the child test below),
// from 确定 as the seller presses it; the next start runs here.
#include "ChildRun.h"
#include "GrantFixture.h"
#include "SqlStatement.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TForm31.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <sqlite3.h>

namespace {
const char* const ChildInfo = "TESS_GRANT_KILL_INFO";
const char* const ChildCase = "TESS_GRANT_KILL_CASE";

// Where the child dies: before the first statement of the grant that writes the shop
// row, the login, the templates' channel, the templates' places in the strip, before
// the commit; or after the grant's end.
enum class Moment { ShopRow, Login, Templates, StripOrder, Commit, AfterEnd };

// The shop table as an older install left it, brought up to date by the start.
const char* const olderShopTable = "alter table tuser drop column ver; alter table tuser drop column sesst; "
                                   "alter table tuser drop column cp; alter table tuser drop column branch_code";

struct KillCase {
    GrantKind kind;
    Moment moment;
    bool olderLayout;
};

std::vector<KillCase> everyCase()
{
    std::vector<KillCase> cases;
    for (GrantKind kind : {GrantKind::ShopSession, GrantKind::AccessCode, GrantKind::OwnAccount}) {
        for (Moment moment : {Moment::ShopRow, Moment::Login, Moment::Templates, Moment::StripOrder, Moment::Commit, Moment::AfterEnd})
            if (moment != Moment::Login || kind == GrantKind::ShopSession) cases.push_back({kind, moment, false});
        for (Moment moment : {Moment::Commit, Moment::AfterEnd}) cases.push_back({kind, moment, true});
    }
    return cases;
}

std::string caseName(const testing::TestParamInfo<KillCase>& info)
{
    static const char* const kinds[] = {"shopSession", "accessCode", "ownAccount"};
    static const char* const moments[] = {"ShopRow", "Login", "Templates", "StripOrder", "Commit", "AfterEnd"};
    return std::string(info.param.olderLayout ? "older_" : "") + kinds[int(info.param.kind)] + moments[int(info.param.moment)];
}

// The statements of that moment, as the program writes them.
QByteArray marker(Moment moment)
{
    switch (moment) {
    case Moment::ShopRow: return QByteArrayLiteral("\"tuser\"");
    case Moment::Login: return QByteArrayLiteral("\"userid\"");
    case Moment::Templates: return QByteArrayLiteral("numbo=");
    case Moment::StripOrder: return QByteArrayLiteral("\"index\"=?");
    case Moment::Commit: return QByteArrayLiteral("COMMIT");
    case Moment::AfterEnd: break;
    }
    return {};
}

// Dies before the first statement that writes or commits whose text holds the marker.
int dieBefore(unsigned, void* context, void* statement, void*)
{
    auto* st = static_cast<sqlite3_stmt*>(statement);
    const QByteArray sql(sqlite3_sql(st));
    if ((!sqlite3_stmt_readonly(st) || sql.startsWith("COMMIT")) && sql.contains(*static_cast<const QByteArray*>(context)))
        raise(SIGKILL);
    return 0;
}

KillCase childCase()
{
    const QByteArray c = qgetenv(ChildCase);
    return {GrantKind(c.at(0) - '0'), Moment(c.at(1) - '0'), c.at(2) == '1'};
}

void writeFile(const QString& path, const QString& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

QString readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
}  // namespace

class GrantKillChild : public GrantTest {
protected:
    void prepareDatabase() override
    {
        GrantTest::prepareDatabase();
        if (qEnvironmentVariableIsSet(ChildCase) && childCase().olderLayout) execSql("order.dba", olderShopTable);
    }
};

// Runs only as the child of the test below: the grant, killed at the moment named. The
// tables as the start left them go to grant.before; a grant that got through leaves
// them in grant.after.
TEST_F(GrantKillChild, Grants)
{
    if (!qEnvironmentVariableIsSet(ChildCase)) GTEST_SKIP() << "run by GrantKillTest";
    const KillCase c = childCase();
    Form31->Edit1->SetText(QString::fromUtf8("我的店"));
    const QString code = chooseGrant(c.kind);
    ASSERT_FALSE(code.isEmpty());
    writeFile(file("grant.before"), grantTables());
    writeFile(qEnvironmentVariable(ChildInfo), file("order.dba"));

    const QByteArray at = marker(c.moment);
    if (!at.isEmpty())
        sqlite3_trace_v2(SqlStatement(*Form1->ADOConnection2, QStringLiteral("select 1")).db(), SQLITE_TRACE_STMT, dieBefore,
                         const_cast<QByteArray*>(&at));
    pressConfirm(code);
    if (script.Texts() != QStringList{QString::fromUtf8("授权成功！")}) writeFile(file("grant.refused"), script.Texts().join('|'));
    writeFile(file("grant.after"), grantTables());
    // Killed after the end, as at any later moment: nothing is flushed.
    raise(SIGKILL);
}

class GrantKillTest : public AppTest, public testing::WithParamInterface<KillCase> {};

TEST_P(GrantKillTest, TheNextStartFindsTheWholeGrantOrNone)
{
    const KillCase& c = GetParam();
    qputenv(ChildCase, QByteArray::number(int(c.kind)) + QByteArray::number(int(c.moment)) + (c.olderLayout ? "1" : "0"));
    ChildRun child(ChildInfo, QStringLiteral("GrantKillChild.Grants"));
    qunsetenv(ChildCase);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitForEnd(600000)) << "the child did not end";
    ASSERT_FALSE(child.database().isEmpty()) << "the child never came to the grant";
    const QString killed = QFileInfo(child.database()).path();
    EXPECT_EQ(readFile(killed + "/grant.refused").toStdString(), "") << "the grant was refused";
    const bool through = QFileInfo::exists(killed + "/grant.after");
    EXPECT_EQ(through, c.moment == Moment::AfterEnd) << "the grant never came to that write";
    // The journal comes with the grant's first write.
    const Moment firstWrite = c.kind == GrantKind::ShopSession ? Moment::ShopRow : Moment::Templates;
    if (!through && c.moment != firstWrite) {
        EXPECT_TRUE(QFileInfo::exists(killed + "/order.dba-journal")) << "the kill came outside the grant's transaction";
    }
    takeFilesOf(killed);
    QDir(killed).removeRecursively();

    DialogScript script;
    answerLogin(script);
    startProgram();
    ASSERT_FALSE(Application->Terminated());
    EXPECT_EQ(queryValue("order.dba", "pragma integrity_check"), "ok");
    const QString before = readFile(file("grant.before"));
    ASSERT_FALSE(before.isEmpty());
    const QString stored = grantTables(file("order.dba"));
    if (c.moment == Moment::AfterEnd) {
        EXPECT_NE(stored, before);
        EXPECT_EQ(stored, readFile(file("grant.after"))) << "the whole grant";
    } else {
        EXPECT_EQ(stored, before) << "none of the grant";
    }
    // The template window shows the strip the list's places follow: the carrier's
    // template first when the grant was stored, the strip kept before when not.
    Form1->SpeedButton15->Click();
    const QStringList strip = Form2->TabControl1->Tabs()->Text().split("\r\n", Qt::SkipEmptyParts);
    const QString carrierTemplate = QString::fromUtf8(c.kind == GrantKind::OwnAccount ? "EMS热敏" : "中通热敏");
    EXPECT_EQ(strip.value(0) == carrierTemplate, c.moment == Moment::AfterEnd) << strip.join(' ').toStdString();
    for (int i = 0; i < strip.size(); ++i)
        EXPECT_EQ(queryValue("order.dba", "select \"index\" from report where name='" + strip[i] + "'"), QString::number(i));
}

INSTANTIATE_TEST_SUITE_P(Killed, GrantKillTest, testing::ValuesIn(everyCase()), caseName);
