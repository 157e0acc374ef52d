// The print library's own number request, its write refused while another PC holds the
// order database: the number stays in the program folder's note of numbers, and the
// next print of the order takes it without asking the relay again.
#include "PrintLibraryFixture.h"
#include "FakeWebService.h"
#include "IniFiles.h"
#include <QFile>
#include <QTimer>
#include <sqlite3.h>

class LibraryGivenNumberTest : public PrintLibraryTest {};

TEST_F(LibraryGivenNumberTest, TheNextPrintTakesTheNumberTheHeldWriteLeftOut)
{
    FakeWebService relay;
    relay.answer(QStringLiteral("/waybgeta1.jsp"), {"{\"data\":\"{\\\"waybillCode\\\":\\\"N77\\\"}\"}"});
    relay.answer(QStringLiteral("/waybgeta1.jsp"), {"{\"data\":\"{\\\"waybillCode\\\":\\\"N78\\\"}\"}"});
    TIniFile services(dir.file(QStringLiteral("services.ini")));
    services.WriteString(QStringLiteral("services"), QStringLiteral("relay"), relay.url(QStringLiteral("/")));
    services.WriteString(QStringLiteral("services"), QStringLiteral("relay2"), relay.url(QStringLiteral("/")));
    services.UpdateFile();
    ASSERT_EQ(taskKeys(20, 0, "0", ""), 0);
    const int order = addOrder(QStringLiteral("姓名='王五',快递单号='',目的地='广州',目的地编码='200-01',快递='中通',重量=1,gid=1"));
    const QString note = dir.file(QStringLiteral("waybillnumbers.txt"));

    // Another PC takes the file for writing once the relay has the request.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(dir.file(QStringLiteral("order.dba"))).constData(), &other), SQLITE_OK);
    relay.holdFrom(QStringLiteral("/waybgeta1.jsp"), 1);
    QTimer taking;
    QObject::connect(&taking, &QTimer::timeout, [&] {
        if (relay.requests().isEmpty()) return;
        taking.stop();
        EXPECT_EQ(sqlite3_exec(other, "begin immediate; update shou set 姓名=姓名", nullptr, nullptr, nullptr), SQLITE_OK);
        relay.release(QStringLiteral("/waybgeta1.jsp"));
    });
    taking.start(5);
    EXPECT_EQ(taskKeys(23, 1, QString::number(order), QString()), 0);
    sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_EQ(relay.requests().size(), 1);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("N77"))) << messages()[0].toStdString();
    EXPECT_EQ(queryValue(QStringLiteral("select 快递单号 from shou where id=") + QString::number(order)), QString());
    EXPECT_TRUE(QFile::exists(note));

    EXPECT_EQ(taskKeys(23, 1, QString::number(order), QString()), 1);
    EXPECT_EQ(relay.requests().size(), 1) << "the relay is not asked for the order again";
    EXPECT_EQ(queryValue(QStringLiteral("select 快递单号 from shou where id=") + QString::number(order)), QStringLiteral("N77"));
    EXPECT_EQ(printedPdfs(1).size(), 1);
    EXPECT_EQ(messages().size(), 1) << messages().join('|').toStdString();
    EXPECT_FALSE(QFile::exists(note));
}
