// Orders the seller typed while the share was out of reach stay in this PC's own order
// database. Each start that works on the share again says how many wait there and how
// to bring them over, once, until they are on the share; rows that were always local
// (a PC in local mode that is given a server later) are not such orders. The local
// file is only looked at.
#include "EditorFixture.h"
#include "IniFiles.h"
#include "TForm1.h"
#include "TForm10.h"
#include "TForm18.h"
#include "TForm24.h"
#include "QtWindowDriver.h"
#include <QDir>
#include <QFile>

namespace {
struct Day {
    bool serverSet;   // the LAN server is set (else the PC works in local mode)
    bool reachable;   // its share can be opened
    int bringOver;    // before the start: orders of the local file copied to the share, as its import writes them
    int waitingSaid;  // the orders the start must say wait in 本机数据 (0: not said)
    int typed;        // orders the seller types with 增单 after the start
    // Then the notice's own steps: "export" ticks every listed order and saves them with
    // 订单导出--加密, "import" brings that file in as 加密订单.
    const char* step = nullptr;
    bool unnumbered = false;   // the typed orders' number box emptied
};

struct LocalDays {
    const char* name;
    std::vector<Day> days;
};

const LocalDays localDays[] = {
    {"ShareReachableWithLocalOrders", {{false, false, 0, 0, 2}, {true, true, 0, 0, 0}}},
    {"ShareReachableWithoutLocalOrders", {{true, true, 0, 0, 1}, {true, true, 0, 0, 0}}},
    {"ShareUnreachable", {{true, false, 0, 0, 2}, {true, false, 0, 0, 1}}},
    {"ShareBackAfterALocalDay", {{true, false, 0, 0, 2}, {true, true, 0, 2, 1}, {true, true, 0, 2, 0}}},
    {"ShareBackAfterALocalDayWithoutOrders", {{true, false, 0, 0, 0}, {true, true, 0, 0, 0}}},
    // The first local day's mark stays over a share day and a second local day.
    {"TwoLocalDaysAShareDayBetween", {{true, false, 0, 0, 1}, {true, true, 0, 1, 1}, {true, false, 0, 0, 1},
                                      {true, true, 0, 2, 0}}},
    // Brought over one by one; once none waits, a later local day counts from its own start.
    {"BroughtOverThenAnotherLocalDay", {{true, false, 0, 0, 2}, {true, true, 1, 1, 0}, {true, true, 1, 0, 0},
                                        {true, true, 0, 0, 0}, {true, false, 0, 0, 1}, {true, true, 0, 1, 0}}},
    // The way the notice tells, orders typed without a number among them.
    {"BroughtOverByTheEncryptedFile", {{true, false, 0, 0, 2, nullptr, true}, {true, true, 0, 2, 0},
                                       {false, false, 0, 0, 0, "export"}, {true, true, 0, 2, 0, "import"},
                                       {true, true, 0, 0, 0}}},
};
}

class LocalDataDayTest : public EditorTest, public ::testing::WithParamInterface<LocalDays> {
protected:
    QString share() const { return lanRoot() + "srv/Tessaly/"; }
    void SetUp() override
    {
        EditorTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(share()));
        ASSERT_TRUE(QFile::copy(file("order.dba"), share() + "order.dba"));
        ASSERT_TRUE(QFile::copy(file("backup.dba"), share() + "backup.dba"));
    }
    void setServer(bool set, bool reachable)
    {
        TIniFile settings(file("zered.dba"));
        settings.WriteString("rname", "id", set ? "srv" : "");
        settings.UpdateFile();
        const QString on = lanRoot() + "srv", off = lanRoot() + "srv-off";
        if (reachable != QFileInfo::exists(on)) {
            ASSERT_TRUE(QDir().rename(reachable ? off : on, reachable ? on : off));
        }
    }
    // Copies `count` orders the share lacks, keyed as the encrypted import keys them.
    void bringOver(int count)
    {
        for (const QString& key : queryColumn("order.dba", "select 订单号 || '|' || tid from shou order by id")) {
            if (count == 0) return;
            const QStringList k = key.split('|');
            if (queryValue(share() + "order.dba", QStringLiteral("select count(*) from shou where tid='%1'").arg(k[1])) != "0")
                continue;
            execSql(share() + "order.dba",
                    QStringLiteral("insert into shou (订单号, tid, gid, orderno) values ('%1', '%2', 0, 1)").arg(k[0], k[1]));
            --count;
        }
        ASSERT_EQ(count, 0);
    }
    void takeStep(const QString& step)
    {
        const QString orderFile = file("加密订单/order.de");
        if (step == "export") {
            tickOrders("1=1");
            Form1->N36Click(nullptr);
            Form24->Edit1->SetText(orderFile);
            script.Answer(IDNO);   // not the folder
            Form24->SpeedButton6Click(nullptr);
            ASSERT_TRUE(QtWindowDriver::waitFor([] { return !Form24->busy(); }));
            ASSERT_TRUE(QFile::exists(orderFile));
            return;
        }
        Form1->SpeedButton57->Click();   // 订单导入
        Form18->RadioButton3->SetChecked(true);
        Form18->Edit2->SetText(orderFile);
        Form18->SpeedButton6->Click();
        ASSERT_TRUE(QtWindowDriver::waitFor([] { return !Form18->Timer1->Enabled() && Form1->mergeThread == nullptr; }));
        EXPECT_EQ(script.Texts(), QStringList{});
    }
    QStringList localRows() const { return queryColumn("order.dba", "select id || '|' || 订单号 || '|' || tid || '|' || gid from shou order by id"); }
};

TEST_P(LocalDataDayTest, OrdersLeftInLocalDataAreSaidAtEachStartOnTheShareUntilBroughtOver)
{
    int n = 0;
    for (const Day& day : GetParam().days) {
        SCOPED_TRACE(++n);
        setServer(day.serverSet, day.reachable);
        bringOver(day.bringOver);
        const bool localData = day.serverSet && !day.reachable;
        script.ClearLog();
        if (localData) script.Answer(IDOK);
        if (day.waitingSaid) script.Answer(IDOK);
        answerLogin(script);
        const QStringList before = localRows();

        if (Form1) startAgain();
        else startProgram();

        ASSERT_FALSE(Application->Terminated());
        QStringList boxes;
        for (const DialogRecord& record : script.Log())
            if (record.kind != DialogKind::ModalForm) boxes << record.text;
        ASSERT_EQ(boxes.size(), int(localData) + int(day.waitingSaid > 0)) << boxes.join('|').toStdString();
        if (localData) {
            EXPECT_TRUE(boxes[0].contains("本机数据")) << boxes[0].toStdString();
        }
        if (day.waitingSaid) {
            const QString& said = boxes.last();
            EXPECT_TRUE(said.contains(QStringLiteral("本机数据中有 %1 个订单").arg(day.waitingSaid)) && said.contains("srv")
                        && said.contains("订单导出--加密") && said.contains("加密订单"))
                << said.toStdString();
        }
        EXPECT_EQ(localRows(), before);
        const QString orders = day.reachable && day.serverSet ? share() + "order.dba" : file("order.dba");
        EXPECT_EQ(QFileInfo(Form1->ADOConnection2->DatabaseFile()).canonicalFilePath(), QFileInfo(orders).canonicalFilePath());

        // The list refreshed, and orders typed: nothing more is said (an unanswered box fails).
        script.ClearLog();
        showWaitingOrders();
        for (int i = 0; i < day.typed; ++i) {
            TForm10* e = typeNewOrder(QStringLiteral("张三%1").arg(i), QStringLiteral("T恤"));
            e->Edit1->SetText(day.unnumbered ? QString() : QStringLiteral("L%1-%2").arg(n).arg(i));
            e->SpeedButton6->Click();  // 增单
        }
        showWaitingOrders();
        EXPECT_EQ(script.Texts(), QStringList{});
        if (day.step) takeStep(day.step);
    }
}

INSTANTIATE_TEST_SUITE_P(Days, LocalDataDayTest, ::testing::ValuesIn(localDays),
                         [](const auto& info) { return std::string(info.param.name); });
