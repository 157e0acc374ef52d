// 获取单号 for one order and for the ticked ones, and 一单多包, when another program
// holds the order database or its file is damaged: one plain notice naming the file,
// the orders and the archive as they were, and a number the carrier gave meanwhile
// named in that notice, so that the seller can bring it in with 录入单号 instead of
// losing it.
#include "ConnectionStrings.h"
#include "DatabaseHolder.h"
#include "NumberFixture.h"
#include "TForm1.h"
#include "TForm12.h"
#include "TForm14.h"
#include "TForm27.h"
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

const QString numberPath = QStringLiteral("/waybgeta1.jsp");

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Held: another program holds the file from before the click. Taken: another PC begins
// a write while the carrier is still answering the first request. Header: the file's
// header overwritten since the list was read.
enum class Trouble { Held, Taken, Header };

// 获取单号 on the order, on T001 and T002 ticked, or 一单多包 with two parcels.
enum class Road { Number, Batch, Parcels };

struct Case {
    const char* name;
    Road road;
    Trouble trouble;
    int requests;          // sent to the carrier
    const char* named;     // the number the notice names as not saved, T001's or T002's
    int takenAt = 1;       // Taken: the request whose answer waits for the other PC
    const char* t001 = "OLD";   // T001's number after
    int lines = 1;         // T001's rows; the seller stands on its last
};

const Case cases[] = {
    {"NumberHeld", Road::Number, Trouble::Held, 0, nullptr},
    {"NumberTakenWhileAsked", Road::Number, Trouble::Taken, 1, "N-1"},
    {"NumberDamaged", Road::Number, Trouble::Header, 0, nullptr},
    // Asked from a further row of a merged order: the number was the head row's.
    {"MergedNumberTakenWhileAsked", Road::Number, Trouble::Taken, 1, "N-1", 1, "OLD", 2},
    {"BatchHeld", Road::Batch, Trouble::Held, 0, nullptr},
    {"BatchTakenWhileAsked", Road::Batch, Trouble::Taken, 1, "N-1"},
    // T001's number is in before the other PC takes the file for T002's.
    {"BatchTakenAtTheSecond", Road::Batch, Trouble::Taken, 2, "N-2", 2, "N-1"},
    // The parcel run reads nothing of the file before its first number comes.
    {"ParcelsHeld", Road::Parcels, Trouble::Held, 1, "N-1"},
    {"ParcelsTakenWhileAsked", Road::Parcels, Trouble::Taken, 1, "N-1"},
    // The first parcel's number is in, with the count of parcels; the second is named.
    {"ParcelsTakenAtTheSecond", Road::Parcels, Trouble::Taken, 2, "N-2", 2, "N-1"},
    {"ParcelsDamaged", Road::Parcels, Trouble::Header, 1, "N-1"},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

}  // namespace

class HeldOrderDatabaseTest : public NumberWindowTest, public ::testing::WithParamInterface<Case> {};

TEST_P(HeldOrderDatabaseTest, NamesTheFileAndTheNumberAndWritesNothing)
{
    const Case& c = GetParam();
    OrderLine o = waitingOrder(1);
    o.waybill = QStringLiteral("OLD");
    std::vector<OrderLine> lines = orderOf(o.tid, c.lines, o);
    lines.push_back(waitingOrder(2));
    start(lines);
    if (c.road == Road::Batch) tickOrders(QStringLiteral("tid in ('T001','T002')"));
    for (const char* n : {"N-1", "N-2", "N-3"}) relay.answer(numberPath, relayNumber(n));
    const QString path = file(QStringLiteral("order.dba"));
    const QString archive = file(QStringLiteral("backup.dba"));
    const QByteArray archiveBefore = contents(archive);
    QByteArray orderBefore = contents(path);
    const QString weightBefore = orderValue("T001", "重量");
    selectOrder(QStringLiteral("T001"), c.lines);

    DatabaseHolder other(orderDbConnectionString(QFileInfo(path).path() + '/', QString()));
    ASSERT_TRUE(other.opened());
    QTimer taking;
    if (c.trouble == Trouble::Held) {
        ASSERT_EQ(other.run("begin exclusive"), "ok");
    } else if (c.trouble == Trouble::Header) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_EQ(f.write(QByteArray(100, '\xA5')), 100);
        f.close();
        orderBefore = contents(path);
    } else {
        // The carrier's answer waits until the other PC has begun its write.
        relay.holdFrom(numberPath, c.takenAt);
        QObject::connect(&taking, &QTimer::timeout, [&] {
            if (relay.requests(numberPath).size() < c.takenAt) return;
            taking.stop();
            EXPECT_EQ(other.run("begin immediate; update shou set 姓名=姓名"), "ok");
            relay.release(numberPath);
        });
        taking.start(5);
    }

    script.Answer(IDOK);
    RunHandler([&] {  // as the seller's click reaches the handler
        if (c.road == Road::Parcels) {
            Form1->N30->Click();
            ASSERT_TRUE(Form27->Visible());
            Form27->Edit1->SetText(QStringLiteral("3"));
            Form27->BitBtn1->Click();
            return;
        }
        Form12->Show();
        Form12->SpeedButton5->Click();
        if (c.road == Road::Batch) runBatch();
    });
    if (c.trouble != Trouble::Header) {
        ASSERT_EQ(other.run("rollback"), "ok");
    }

    const QStringList texts = script.Texts();
    ASSERT_EQ(texts.size(), 1) << texts.join('|').toStdString();
    const QString& notice = texts[0];
    EXPECT_TRUE(notice.contains(path)) << notice.toStdString();
    EXPECT_TRUE(notice.contains(c.trouble == Trouble::Header ? "已损坏" : "占用")) << notice.toStdString();
    for (const char* raw : {"locked", "malformed", "update ", "sqlite", "not a database"})
        EXPECT_FALSE(notice.contains(QString::fromUtf8(raw), Qt::CaseInsensitive)) << notice.toStdString();
    const bool saved = QString::fromUtf8(c.t001) != "OLD";
    const QString unsaved = c.named ? QString::fromUtf8(c.named) : QString();
    if (c.named) {
        EXPECT_TRUE(notice.contains("给出单号：" + unsaved)) << notice.toStdString();
        // The number and what to do with it are read first; nothing leads the seller
        // to ask again, which would bring a second number.
        EXPECT_TRUE(notice.startsWith("快递公司已为订单")) << notice.toStdString();
        EXPECT_FALSE(notice.contains("再试")) << notice.toStdString();
        EXPECT_TRUE(notice.contains(unsaved == "N-2" && c.road == Road::Batch ? "T002" : "T001")) << notice.toStdString();
    } else {
        EXPECT_FALSE(notice.contains("给出单号")) << notice.toStdString();
    }
    EXPECT_FALSE(notice.contains(QStringLiteral("N-%1").arg(c.requests + 1))) << notice.toStdString();
    if (saved) {
        EXPECT_FALSE(notice.contains(QString::fromUtf8(c.t001))) << notice.toStdString();
    }
    EXPECT_EQ(relay.requests(numberPath).size(), c.requests);
    // Nothing written in either file but the numbers in before the trouble; the grid
    // shows the order as it stands.
    if (!saved) {
        EXPECT_TRUE(contents(path) == orderBefore);
    }
    EXPECT_TRUE(contents(archive) == archiveBefore);
    if (c.trouble != Trouble::Header) {
        EXPECT_EQ(orderValue("T001", "快递单号"), c.t001);
        EXPECT_EQ(orderValue("T002", "快递单号"), "");
        // The count of parcels stands with the first parcel's number, only with it.
        if (c.road == Road::Parcels) {
            EXPECT_EQ(orderValue("T001", "重量"), saved ? QStringLiteral("3") : weightBefore);
        }
        // No run is left waiting: the window can be asked again.
        EXPECT_FALSE(Form12->batchOrders.active());
        EXPECT_FALSE(Form14->Visible());
        ASSERT_TRUE(Form1->MemTableEh1->Active());
        selectOrder(QStringLiteral("T001"));
        EXPECT_EQ(gridValue("快递单号"), c.t001);
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, HeldOrderDatabaseTest, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });
