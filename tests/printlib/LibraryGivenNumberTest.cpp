// The print library's own number request, its write refused while another PC holds the
// order database: the number stays in the program folder's note of numbers, and the
// next print of the order takes it without asking the relay again.
#include "PrintLibraryFixture.h"
#include "FakeWebService.h"
#include "IniFiles.h"
#include <QDir>
#include <QFile>
#include <QTimer>
#include <sqlite3.h>

namespace {
const QString numberPath = QStringLiteral("/waybgeta1.jsp");
FakeAnswer relayNumber(const char* number)
{
    return {QByteArray("{\"data\":\"{\\\"waybillCode\\\":\\\"") + number + "\\\"}\"}"};
}
}  // namespace

class LibraryGivenNumberTest : public PrintLibraryTest {
protected:
    void useRelay()
    {
        TIniFile services(dir.file(QStringLiteral("services.ini")));
        services.WriteString(QStringLiteral("services"), QStringLiteral("relay"), relay.url(QStringLiteral("/")));
        services.WriteString(QStringLiteral("services"), QStringLiteral("relay2"), relay.url(QStringLiteral("/")));
        services.UpdateFile();
    }
    // Prints order `id` while another PC takes the file for writing once the relay has
    // the request: the number the relay gives is left out of the order.
    void printWhileHeld(int id)
    {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(dir.file(QStringLiteral("order.dba"))).constData(), &other), SQLITE_OK);
        const qsizetype before = relay.requests().size();
        relay.holdFrom(numberPath, before + 1);
        QTimer taking;
        QObject::connect(&taking, &QTimer::timeout, [&] {
            if (relay.requests().size() == before) return;
            taking.stop();
            EXPECT_EQ(sqlite3_exec(other, "begin immediate; update shou set 姓名=姓名", nullptr, nullptr, nullptr), SQLITE_OK);
            relay.release(numberPath);
        });
        taking.start(5);
        EXPECT_EQ(taskKeys(23, 1, QString::number(id), QString()), 0);
        sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
    QString numberOf(int id) { return queryValue(QStringLiteral("select 快递单号 from shou where id=") + QString::number(id)); }

    FakeWebService relay;
};

TEST_F(LibraryGivenNumberTest, TheNextPrintTakesTheNumberTheHeldWriteLeftOut)
{
    relay.answer(numberPath, relayNumber("N77"));
    relay.answer(numberPath, relayNumber("N78"));
    useRelay();
    ASSERT_EQ(taskKeys(20, 0, "0", ""), 0);
    const int order = addOrder(QStringLiteral("姓名='王五',快递单号='',目的地='广州',目的地编码='200-01',快递='中通',重量=1,gid=1"));
    const QString note = dir.file(QStringLiteral("waybillnumbers.txt"));

    printWhileHeld(order);
    ASSERT_EQ(relay.requests().size(), 1);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("N77"))) << messages()[0].toStdString();
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("再次打印时会用这个单号"))) << messages()[0].toStdString();
    EXPECT_EQ(queryValue(QStringLiteral("select 快递单号 from shou where id=") + QString::number(order)), QString());
    EXPECT_TRUE(QFile::exists(note));

    EXPECT_EQ(taskKeys(23, 1, QString::number(order), QString()), 1);
    EXPECT_EQ(relay.requests().size(), 1) << "the relay is not asked for the order again";
    EXPECT_EQ(queryValue(QStringLiteral("select 快递单号 from shou where id=") + QString::number(order)), QStringLiteral("N77"));
    EXPECT_EQ(printedPdfs(1).size(), 1);
    EXPECT_EQ(messages().size(), 1) << messages().join('|').toStdString();
    EXPECT_FALSE(QFile::exists(note));
}

TEST_F(LibraryGivenNumberTest, ANumberAPartOfTheOrderAlreadyShowsIsNotPrintedOnAnother)
{
    // Order T1, split in two parts: the held print of the first left N77 in the note; the
    // seller then typed N77 into that part with 录入单号 on another PC.
    relay.answer(numberPath, relayNumber("N77"));
    relay.answer(numberPath, relayNumber("N78"));
    useRelay();
    ASSERT_EQ(taskKeys(20, 0, "0", ""), 0);
    const QString part = QStringLiteral("tid='T1',姓名='王五',快递单号='',目的地='广州',目的地编码='200-01',快递='中通',重量=1,gid=1");
    const int first = addOrder(part), second = addOrder(part);
    printWhileHeld(first);
    ASSERT_EQ(numberOf(first), QString());
    execSql(QStringLiteral("update shou set 快递单号='N77' where id=") + QString::number(first));

    EXPECT_EQ(taskKeys(23, 1, QString::number(second), QString()), 1);
    EXPECT_EQ(relay.requests().size(), 2) << "the relay is asked for the part's own number";
    EXPECT_EQ(numberOf(second), QStringLiteral("N78"));
    EXPECT_EQ(numberOf(first), QStringLiteral("N77"));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("waybillnumbers.txt"))));
}

TEST_F(LibraryGivenNumberTest, ANumberTheFolderCannotNoteIsNamedForTheSellerToEnter)
{
    // A folder stands where the note goes: no rename replaces it, even for root.
    relay.answer(numberPath, relayNumber("N77"));
    relay.answer(numberPath, relayNumber("N78"));
    useRelay();
    ASSERT_EQ(taskKeys(20, 0, "0", ""), 0);
    const int order = addOrder(QStringLiteral("姓名='王五',快递单号='',目的地='广州',目的地编码='200-01',快递='中通',重量=1,gid=1"));
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("waybillnumbers.txt"))));

    printWhileHeld(order);
    ASSERT_EQ(messages().size(), 1);
    for (const char* says : {"单号N77", "另取一个新单号", "“录入单号”填入N77"})
        EXPECT_TRUE(messages()[0].contains(QString::fromUtf8(says))) << says << " | " << messages()[0].toStdString();
    EXPECT_FALSE(messages()[0].contains(QStringLiteral("会用这个单号"))) << messages()[0].toStdString();
    EXPECT_EQ(numberOf(order), QString());

    EXPECT_EQ(taskKeys(23, 1, QString::number(order), QString()), 1);
    EXPECT_EQ(relay.requests().size(), 2) << "the relay is asked again, as the seller was told";
    EXPECT_EQ(numberOf(order), QStringLiteral("N78"));
    EXPECT_EQ(messages().size(), 1) << messages().join('|').toStdString();
}
