// Two programs started at the same moment on one program folder (two PCs on a LAN
// server's files): each copies the printed orders into the archive at its start, and
// still every order is there once.
#include "AppFixture.h"
#include "OrderGenerator.h"
#include <QFile>
#include <QProcess>
#include <QThread>

namespace {
class TransferRaceTest : public AppTest {};
}

TEST_F(TransferRaceTest, TwoStartsAtOnceArchiveEachPrintedOrderOnce)
{
    constexpr int kOrders = 3000;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::vector<OrderLine> printed = generateOrders(kOrders);
        for (OrderLine& line : printed) {
            line.tid = QStringLiteral("R%1-").arg(round) + line.tid;
            line.printed = true;
            line.extra.insert(QStringLiteral("printime"), line.payTime);
            line.extra.insert(QStringLiteral("outb"), 1);
        }
        insertOrders(file(QStringLiteral("order.dba")), printed);
        const QString go = file(QStringLiteral("go"));
        QFile::remove(go);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TESSALY_LAN_ROOT"), lanRoot());
        QProcess first, second;
        for (QProcess* p : {&first, &second}) {
            p->setProcessEnvironment(env);
            p->start(QString::fromUtf8(ARCHIVE_JOB), {QStringLiteral("start"), dir.path(), go});
            ASSERT_TRUE(p->waitForStarted());
        }
        QThread::sleep(4);  // both programs up to their start-up's work
        QFile(go).open(QIODevice::WriteOnly);
        for (QProcess* p : {&first, &second}) {
            ASSERT_TRUE(p->waitForFinished(180000));
            EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        }
        // Printed long ago: the start purges them from the order database once archived.
        const QString lines = QString::number((round + 1) * kOrders);
        EXPECT_EQ(queryValue(QStringLiteral("backup.dba"), QStringLiteral("select count(*) from shou")), lines);
        EXPECT_EQ(queryValue(QStringLiteral("backup.dba"), QStringLiteral("select count(distinct tid||'/'||orderno) from shou")), lines);
        EXPECT_EQ(queryValue(QStringLiteral("order.dba"), QStringLiteral("select count(*) from shou where outb=1")), QStringLiteral("0"));
    }
}
