// 发货 killed while the shop is silent: after a restart no order is marked shipped that
// the shop never confirmed. The run goes on in a child process (this test program, on
// the child test below) against the parent's relay, which never answers.
#include "ChildRun.h"
#include "ServiceAddress.h"
#include "ShipmentFixture.h"
#include "TForm1.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const char* const ChildInfo = "TESS_SHIP_KILL_INFO";
const char* const ChildRelay = "TESS_SHIP_KILL_RELAY";

// 22 orders with numbers, the first one archived already (outb 2).
std::vector<OrderLine> killedRunOrders()
{
    std::vector<OrderLine> lines;
    for (int n = 1; n <= 22; ++n)
        lines.push_back(ShipmentTest::order(QStringLiteral("K%1").arg(n, 2, 10, QLatin1Char('0')),
                                            QStringLiteral("N%1").arg(n)));
    lines[0].printed = true;
    // Printed today: the next start's purge keeps it.
    lines[0].extra.insert(QStringLiteral("printime"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    lines[0].extra.insert(QStringLiteral("outb"), 2);
    return lines;
}

// 已发货, sendtime and outb of every row, as the order database holds them.
const char* const shipColumns = "select tid||':'||ifnull(已发货,0)||':'||ifnull(sendtime,'')||':'||outb from shou order by tid";

}  // namespace

class ShipKillChild : public ShipmentTest {};

// Runs only as the child of the test below.
TEST_F(ShipKillChild, ShipsTheTickedOrders)
{
    const QString info = qEnvironmentVariable(ChildInfo);
    if (info.isEmpty()) GTEST_SKIP() << "run by ShipmentTest.AKillWhileTheShopIsSilentLeavesNoOrderMarkedShipped";
    setServiceAddressOverride(Service::Relay, qEnvironmentVariable(ChildRelay));
    start(killedRunOrders());
    tickOrders(QStringLiteral("1=1"));
    QFile out(info);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QFile::encodeName(file(QStringLiteral("order.dba"))));
    out.close();
    ship(0);
}

TEST_F(ShipmentTest, AKillWhileTheShopIsSilentLeavesNoOrderMarkedShipped)
{
    relay.answer("/send.jsp", FakeAnswer{QByteArray(), 200, 600000});
    qputenv(ChildRelay, relay.url("/").toUtf8());
    ChildRun child(ChildInfo, QStringLiteral("ShipKillChild.ShipsTheTickedOrders"));
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitUntil([&](const QString&) { return !relay.requests("/send.jsp").isEmpty(); }, 120000))
        << "the child never sent its first request";
    child.kill();
    qunsetenv(ChildRelay);
    ASSERT_EQ(sent(QStringLiteral("send.jsp")).value(0).size(), 21);   // the session and 20 orders

    // The killed program's order database, with whatever it left part-written, is the
    // one the next start opens.
    const QString killedFolder = QFileInfo(child.database()).path();
    for (const QString& name : QDir(killedFolder).entryList({QStringLiteral("order.dba*")}, QDir::Files)) {
        QFile::remove(file(name));
        ASSERT_TRUE(QFile::copy(killedFolder + QLatin1Char('/') + name, file(name))) << name.toStdString();
    }
    QDir(killedFolder).removeRecursively();
    answerLogin(script);
    startProgram();

    QStringList unshipped;
    for (const OrderLine& line : killedRunOrders())
        unshipped << line.tid + QStringLiteral(":0::") + (line.tid == QStringLiteral("K01") ? QStringLiteral("2") : QStringLiteral("0"));
    EXPECT_EQ(queryColumn(QStringLiteral("order.dba"), QString::fromUtf8(shipColumns)), unshipped);
}
