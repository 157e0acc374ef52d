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
    bool named;            // the notice gives N-1 as T001's number
};

const Case cases[] = {
    {"NumberHeld", Road::Number, Trouble::Held, 0, false},
    {"NumberTakenWhileAsked", Road::Number, Trouble::Taken, 1, true},
    {"NumberDamaged", Road::Number, Trouble::Header, 0, false},
    {"BatchHeld", Road::Batch, Trouble::Held, 0, false},
    {"BatchTakenWhileAsked", Road::Batch, Trouble::Taken, 1, true},
    // The parcel run reads nothing of the file before its first number comes.
    {"ParcelsHeld", Road::Parcels, Trouble::Held, 1, true},
    {"ParcelsTakenWhileAsked", Road::Parcels, Trouble::Taken, 1, true},
    {"ParcelsDamaged", Road::Parcels, Trouble::Header, 1, true},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

}  // namespace

class HeldOrderDatabaseTest : public NumberWindowTest, public ::testing::WithParamInterface<Case> {};

TEST_P(HeldOrderDatabaseTest, NamesTheFileAndTheNumberAndWritesNothing)
{
    const Case& c = GetParam();
    OrderLine o = waitingOrder(1);
    o.waybill = QStringLiteral("OLD");
    start({o, waitingOrder(2)});
    if (c.road == Road::Batch) tickOrders(QStringLiteral("tid in ('T001','T002')"));
    relay.answer(numberPath, relayNumber("N-1"));
    relay.answer(numberPath, relayNumber("N-2"));
    const QString path = file(QStringLiteral("order.dba"));
    const QString archive = file(QStringLiteral("backup.dba"));
    const QByteArray archiveBefore = contents(archive);
    QByteArray orderBefore = contents(path);
    selectOrder(QStringLiteral("T001"));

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
        relay.hold(numberPath);
        QObject::connect(&taking, &QTimer::timeout, [&] {
            if (relay.requests(numberPath).isEmpty()) return;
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
            Form27->Edit1->SetText(QStringLiteral("2"));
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
    if (c.named) EXPECT_TRUE(notice.contains("N-1") && notice.contains("T001")) << notice.toStdString();
    else EXPECT_FALSE(notice.contains("给出单号")) << notice.toStdString();
    EXPECT_FALSE(notice.contains("N-2")) << notice.toStdString();
    EXPECT_EQ(relay.requests(numberPath).size(), c.requests);
    // Nothing written in either file; the grid shows the order as it stands.
    EXPECT_TRUE(contents(path) == orderBefore);
    EXPECT_TRUE(contents(archive) == archiveBefore);
    if (c.trouble != Trouble::Header) {
        EXPECT_EQ(orderValue("T001", "快递单号"), "OLD");
        EXPECT_EQ(orderValue("T002", "快递单号"), "");
        // No run is left waiting: the window can be asked again.
        EXPECT_FALSE(Form12->batchOrders.active());
        EXPECT_FALSE(Form14->Visible());
        ASSERT_TRUE(Form1->MemTableEh1->Active());
        selectOrder(QStringLiteral("T001"));
        EXPECT_EQ(gridValue("快递单号"), "OLD");
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, HeldOrderDatabaseTest, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });
