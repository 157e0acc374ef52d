// What every call through TaskKeys may rely on: kinds that only store, results that
// never leak into the next call, and no error that escapes into the program.
#include "PrintLibraryFixture.h"
#include "FakeWebService.h"
#include "IniFiles.h"
#include "ServiceAddress.h"
#include "TForm1.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// The first call runs before kind 20 and the other two after it, so a 0 comes once from a library
// not yet started and twice from kinds that print nothing. Null texts are fine for those kinds.
TEST_F(PrintLibraryTest, CallsBeforeStartAndStoringKindsReturnZero)
{
    // This order is complete enough to print, as the same data does in later tests, so the first 0
    // below is due to the missing start and not to the order.
    const int order = addOrder(QStringLiteral("姓名='王五',快递单号='ZT1',目的地='广州',目的地编码='200-01',快递='中通',重量=1"));
    EXPECT_EQ(taskKeys(23, 1, QString::number(order), QString()), 0);   // before kind 20: nothing runs
    EXPECT_EQ(taskKeys(20, 0, "0", ""), 0);
    EXPECT_EQ(taskKeys(5, 1, nullptr, nullptr), 0);
    EXPECT_EQ(taskKeys(-3, 1, nullptr, nullptr), 0);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_TRUE(printedPdfs(1, 2000).isEmpty());
}

// All cases run against one started library and one order, so whatever a failed call left behind
// would show in the cases after it or in the sound call at the end.
TEST_F(PrintLibraryTest, HostileCallsShowOneMessageReturnZeroAndLeaveTheLibraryUsable)
{
    const int order = addOrder(QStringLiteral("姓名='王五',快递单号='ZT1',目的地='广州',目的地编码='200-01',快递='中通',重量=1"));
    ASSERT_EQ(taskKeys(20, 0, "0", ""), 0);
    struct Case {
        const char* what;
        int kind, tplRow;
        QString text1, text2;
        int shopRow;
    };
    const Case cases[] = {
        {"statement in the order id", 23, 1, QStringLiteral("1; delete from shou"), QString(), 1},
        {"no order id at all", 22, 1, QString(), QString(), 1},
        {"template row beyond the list", 23, 9, QString::number(order), QString(), 1},
        {"shop row beyond the list", 23, 1, QString::number(order), QString(), 7},
        {"broken picking-list condition", 29, 0, QStringLiteral("gid=1 and ("), QString(), 1},
        {"order that does not exist", 23, 1, QStringLiteral("999999"), QString(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Messages pile up over the cases, so each case is measured from its own starting count.
        // Exactly one more is wanted: none would be a silent failure, two a repeated report.
        const qsizetype before = messages().size();
        EXPECT_EQ(taskKeys(c.kind, c.tplRow, c.text1, c.text2, c.shopRow), 0);
        EXPECT_EQ(messages().size(), before + 1) << messages().join('|').toStdString();
    }
    // The one row added above must outlive the first case, whose id text carries a delete on this
    // very table.
    EXPECT_EQ(queryValue(QStringLiteral("select count(*) from shou")), QStringLiteral("1"));
    EXPECT_TRUE(printedPdfs(1, 2000).isEmpty());

    // The next sound call prints.
    EXPECT_EQ(taskKeys(23, 1, QString::number(order), QString()), 1);
    EXPECT_EQ(printedPdfs(1).size(), 1);
}

TEST_F(PrintLibraryTest, MissingTemplateFileIsReportedAndNothingElsePrints)
{
    const int order = addOrder(QStringLiteral("姓名='王五',快递单号='ZT1',目的地='广州',目的地编码='200-01',快递='中通',重量=1"));
    ASSERT_EQ(taskKeys(20, 0, "0", ""), 0);
    // The first job loads t0; the second names p1, which has no file: the report must
    // not print the template it still holds.
    ASSERT_EQ(taskKeys(23, 1, QString::number(order), QString()), 1);
    ASSERT_EQ(printedPdfs(1).size(), 1);
    EXPECT_EQ(taskKeys(23, 2, QString::number(order), QString()), 0);
    EXPECT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().value(0).contains(QStringLiteral("p1.rmf"))) << messages().join('|').toStdString();
    // Asks for two files but expects one, the first job's, so a wrongly printed second page would
    // be counted.
    EXPECT_EQ(printedPdfs(2, 2000).size(), 1);
}

// Kind 0 ends the connection but not the started state: the job after it prints without another
// kind 20 and without a message.
TEST_F(PrintLibraryTest, KindZeroDisconnectsAndTheNextJobConnectsAgain)
{
    const int order = addOrder(QStringLiteral("姓名='王五',快递单号='ZT1',目的地='广州',目的地编码='200-01',快递='中通',重量=1"));
    ASSERT_EQ(taskKeys(20, 0, "0", ""), 0);
    EXPECT_EQ(taskKeys(0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(taskKeys(23, 1, QString::number(order), QString()), 1);
    EXPECT_EQ(printedPdfs(1).size(), 1);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

TEST_F(PrintLibraryTest, ServerNamedAtStartIsTheDatabaseTheJobsRead)
{
    // The server's share holds the orders; the program folder's database has none.
    QTemporaryDir lan;
    ASSERT_TRUE(QDir().mkpath(lan.filePath(QStringLiteral("srv/Tessaly"))));
    const int order = addOrder(QStringLiteral("姓名='钱八',快递单号='Z1',目的地='广州',快递='中通',重量=1"));
    // The copy has to fall between adding the order and emptying the table: the share then holds
    // the row under the same id, and the local database no longer does.
    ASSERT_TRUE(QFile::copy(dir.file(QStringLiteral("order.dba")), lan.filePath(QStringLiteral("srv/Tessaly/order.dba"))));
    execSql(QStringLiteral("delete from shou"));
    // qgetenv gives an empty array both for an unset and for an empty variable, so this flag
    // decides between putting the value back and unsetting it.
    const bool hadRoot = qEnvironmentVariableIsSet("TESSALY_LAN_ROOT");
    const QByteArray savedRoot = qgetenv("TESSALY_LAN_ROOT");
    qputenv("TESSALY_LAN_ROOT", QFile::encodeName(lan.path()));
    EXPECT_EQ(taskKeys(20, 0, "0", "srv"), 0);
    EXPECT_EQ(taskKeys(23, 1, QString::number(order), QString()), 1);
    // Restored ahead of the ASSERT below, which leaves the test at once on failure and would hand
    // the temporary folder to later tests in the process.
    if (hadRoot) qputenv("TESSALY_LAN_ROOT", savedRoot);
    else qunsetenv("TESSALY_LAN_ROOT");
    const QStringList pdfs = printedPdfs(1);
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_TRUE(shows(pdfText(pdfs[0]), QStringLiteral("钱八")));
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// Every job re-reads the shop list by position: the shop's ver picks the relay base
// of its number requests, call by call.
TEST_F(InProcessLibraryTest, EachJobTakesTheRelayBaseOfItsShop)
{
    setServiceAddressOverride(QStringLiteral("relay"), QStringLiteral("http://relay.test/"));
    setServiceAddressOverride(QStringLiteral("relay2"), QStringLiteral("http://relay2.test/"));
    // Existing shops get ver 1, which leads to relay2; the shop added next has ver 0, which leads
    // to relay.
    execSql(QStringLiteral("update tuser set ver=1"));
    execSql(QStringLiteral("insert into tuser (用户名,ver) values ('second',0)"));
    struct Case {
        int shopRow;
        const char* url;
    };
    // Row 1 comes again after row 2, so a base kept from the previous job would fail here in
    // either direction.
    for (const Case& c : {Case{1, "http://relay2.test/waybgeta1.jsp"}, Case{2, "http://relay.test/waybgeta1.jsp"},
                          Case{1, "http://relay2.test/waybgeta1.jsp"}}) {
        // storeCall hands over the shop row and prepareJob then works out the address from it, so
        // the two must stay in this order.
        Form1->storeCall(22, 1, "1", "", c.shopRow, 0, 0, 0);
        Form1->prepareJob();
        EXPECT_EQ(Form1->relayWaybillUrl, QString::fromLatin1(c.url));
    }
    clearServiceAddressOverrides();
}

// The main program marks a single order printed only when its pages went out: 1 then,
// 0 whenever the job ended without printing; and a number obtained on the way leaves
// its order unprinted when the pages did not go out.
TEST_F(PrintLibraryTest, SingleOrderResultSaysWhetherItsPagesWentOut)
{
    struct Case {
        const char* what;
        int tplRow;
        QString number;
        int result;
        int printed;
        bool serverDown = false;
    };
    FakeWebService relay;
    relay.answer(QStringLiteral("/waybgeta1.jsp"), {"{\"data\":\"{\\\"waybillCode\\\":\\\"N77\\\"}\"}"});
    // Two answers for one path, used in turn: the third case gets number N77, the fourth gets the
    // 500. The first two cases bring their own number, so reordering the cases would change which
    // answer each one meets.
    relay.answer(QStringLiteral("/waybgeta1.jsp"), FakeAnswer::gbk(QStringLiteral("down"), 500));
    TIniFile services(dir.file(QStringLiteral("services.ini")));
    // Both bases lead to the same fake service, so the shop's ver has no influence on these cases.
    services.WriteString(QStringLiteral("services"), QStringLiteral("relay"), relay.url(QStringLiteral("/")));
    services.WriteString(QStringLiteral("services"), QStringLiteral("relay2"), relay.url(QStringLiteral("/")));
    services.UpdateFile();
    const Case cases[] = {
        {"printed", 1, QStringLiteral("ZT1"), 1, 1},
        {"template file missing", 2, QStringLiteral("ZT1"), 0, 0},
        {"number obtained, print service down", 1, QString(), 0, 0, true},
        {"number request failed", 1, QString(), 0, 0},
    };
    ASSERT_EQ(taskKeys(20, 0, "0", ""), 0);
    // Files from earlier cases stay in the list, so the expected count is a running total: 1 after
    // the first case and still 1 after the fourth.
    int printed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int order = addOrder(QStringLiteral("姓名='王五',快递单号='%1',目的地='广州',目的地编码='200-01',快递='中通',重量=1,gid=1").arg(c.number));
        const QByteArray server = qgetenv("CUPS_SERVER");
        // Only printing is cut off, through a socket path that nothing here creates; the number
        // request goes to the relay and still succeeds. The variable is put back right after the
        // call so the next case fails for its own reason.
        if (c.serverDown) qputenv("CUPS_SERVER", dir.file(QStringLiteral("no-server.sock")).toUtf8());
        EXPECT_EQ(taskKeys(23, c.tplRow, QString::number(order), QString()), c.result);
        qputenv("CUPS_SERVER", server);
        printed += c.printed;
        EXPECT_EQ(printedPdfs(printed + 1, 2000).size(), printed);
        const QString row = QStringLiteral(" from shou where id=") + QString::number(order);
        // Even the printed case leaves this mark unset in the database: the library reports
        // through its result, and setting the mark is left to the caller.
        EXPECT_NE(queryValue(QStringLiteral("select 快单打印") + row).toLower(), QStringLiteral("true"));
        EXPECT_EQ(queryValue(QStringLiteral("select gid") + row), QStringLiteral("1"));
    }
    EXPECT_FALSE(relay.requests().isEmpty());   // the request did reach the service
}
