// 获取单号 and 一单多包 when another program holds the order database or its file is
// damaged: one plain notice naming the file, the order and the archive as they were,
// and a number the carrier gave meanwhile named in that notice, so that the seller can
// bring it in with 录入单号 instead of losing it.
#include "ConnectionStrings.h"
#include "DatabaseHolder.h"
#include "NumberFixture.h"
#include "TForm1.h"
#include "TForm12.h"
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

struct Case {
    const char* name;
    bool parcels;          // 一单多包 with two parcels, else 获取单号 for the order
    Trouble trouble;
    int requests;          // sent to the carrier
    const char* named;     // what the notice gives as the order's number, "" for none
};

const Case cases[] = {
    {"NumberHeld", false, Trouble::Held, 0, ""},
    {"NumberTakenWhileAsked", false, Trouble::Taken, 1, "N-1"},
    {"NumberDamaged", false, Trouble::Header, 0, ""},
    // The parcel run reads nothing of the file before its first number comes.
    {"ParcelsHeld", true, Trouble::Held, 1, "N-1"},
    {"ParcelsTakenWhileAsked", true, Trouble::Taken, 1, "N-1"},
    {"ParcelsDamaged", true, Trouble::Header, 1, "N-1"},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

}  // namespace

class HeldOrderDatabaseTest : public NumberWindowTest, public ::testing::WithParamInterface<Case> {};

TEST_P(HeldOrderDatabaseTest, NamesTheFileAndTheNumberAndWritesNothing)
{
    const Case& c = GetParam();
    OrderLine o = waitingOrder(1);
    o.waybill = QStringLiteral("OLD");
    start({o});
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
        if (c.parcels) {
            Form1->N30->Click();
            ASSERT_TRUE(Form27->Visible());
            Form27->Edit1->SetText(QStringLiteral("2"));
            Form27->BitBtn1->Click();
        } else {
            Form12->Show();
            Form12->SpeedButton5->Click();
        }
    });
    if (c.trouble != Trouble::Header) ASSERT_EQ(other.run("rollback"), "ok");

    const QStringList texts = script.Texts();
    ASSERT_EQ(texts.size(), 1) << texts.join('|').toStdString();
    const QString& notice = texts[0];
    EXPECT_TRUE(notice.contains(path)) << notice.toStdString();
    EXPECT_TRUE(notice.contains(c.trouble == Trouble::Header ? "已损坏" : "占用")) << notice.toStdString();
    for (const char* raw : {"locked", "malformed", "update ", "sqlite", "not a database"})
        EXPECT_FALSE(notice.contains(QString::fromUtf8(raw), Qt::CaseInsensitive)) << notice.toStdString();
    EXPECT_EQ(notice.contains("N-1"), *c.named != 0) << notice.toStdString();
    EXPECT_FALSE(notice.contains("N-2")) << notice.toStdString();
    EXPECT_EQ(relay.requests(numberPath).size(), c.requests);
    // Nothing written in either file; the grid shows the order as it stands.
    EXPECT_TRUE(contents(path) == orderBefore);
    EXPECT_TRUE(contents(archive) == archiveBefore);
    if (c.trouble != Trouble::Header) {
        EXPECT_EQ(orderValue("T001", "快递单号"), "OLD");
        ASSERT_TRUE(Form1->MemTableEh1->Active());
        selectOrder(QStringLiteral("T001"));
        EXPECT_EQ(gridValue("快递单号"), "OLD");
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, HeldOrderDatabaseTest, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });
