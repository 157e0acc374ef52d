/*
 * Starts the program on orders written straight to the database, drives shipping runs and reads
 * back their results. The relay address is overridden in SetUp(), and a test then calls start()
 * before ship(). Results come from two sides: sent() decodes what the fake relay received, while
 * shippedTids() and tickedTids() query order.dba.
 */
#include "ShipmentFixture.h"
#include "ConnectionStrings.h"
#include "DatabaseHolder.h"
#include "FormBody.h"
#include "Gbk.h"
#include "ServiceAddress.h"
#include "TForm1.h"
#include "TForm11.h"
#include "TForm14.h"
#include "WaitingOrdersList.h"
#include <QFile>
#include <QFileInfo>

void ShipmentTest::SetUp()
{
    AppTest::SetUp();
    setServiceAddressOverride(Service::Relay, relay.url("/"));
}

void ShipmentTest::TearDown()
{
    // An override left behind would point the next test at a relay that is destroyed with this
    // fixture.
    clearServiceAddressOverrides();
    // Number entry is a module global: the next test's program starts, as a new process
    // does, without it.
    numberEntryMode = 0;
    AppTest::TearDown();
}

OrderLine ShipmentTest::order(const QString& tid, const QString& waybill)
{
    OrderLine o;
    o.tid = tid;
    o.waybill = waybill;
    o.carrier = QStringLiteral("中通快递");
    o.name = QStringLiteral("收件人") + tid;
    return o;
}

void ShipmentTest::start(const std::vector<OrderLine>& lines)
{
    insertOrders(file(QStringLiteral("order.dba")), lines);
    // With no where clause every shop row gets S1, so a test wanting another session adds its shop
    // after start().
    execSql(QStringLiteral("order.dba"), QStringLiteral("update tuser set sess='S1'"));
    answerLogin(script);
    startProgram();
    listWaitingOrdersOfMay();
    Form1->reopenList();
    // Texts() then holds only the notices shown after the start.
    script.ClearLog();
}

QStringList ShipmentTest::ship(int mode)
{
    Form1->SpeedButton12->Click();
    Form11->ComboBox1->SetItemIndex(mode);
    Form11->SpeedButton5->Click();
    QStringList progress;
    // A click that is refused leaves the timer off, and the returned list is empty.
    while (Form11->Timer1->Enabled()) {
        Form11->Timer1Timer(Form11->Timer1);
        progress << Form14->Label1->Caption();
    }
    return progress;
}

QList<QStringList> ShipmentTest::sent(const QString& endpoint) const
{
    QList<QStringList> requests;
    for (const FakeRequest& r : relay.requests(QLatin1Char('/') + endpoint)) {
        // As the relay reads the form: one session and one list, whatever the orders hold.
        const QMap<QByteArray, QByteArray> form = decodedForm(r.body);
        // QMap keeps its keys sorted, and an unescaped & inside an order's field would show up
        // here as an extra key.
        EXPECT_EQ(form.keys(), (QList<QByteArray>{"sess", "sn"})) << r.body.constData();
        // Entry 0 is the session and the records follow from entry 1, so a request of 20 orders
        // has 21 entries.
        requests << QStringList{QStringLiteral("sess=") + fromGbk(form.value("sess"))}
                        + fromGbk(form.value("sn")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    return requests;
}

QStringList ShipmentTest::shippedTids() const
{
    // A merged parcel has several rows under one tid; it is listed once, as soon as one row is
    // marked.
    return queryColumn(QStringLiteral("order.dba"), QStringLiteral("select distinct tid from shou where 已发货<>0 order by tid"));
}

QStringList ShipmentTest::tickedTids() const
{
    return queryColumn(QStringLiteral("order.dba"), QStringLiteral("select tid from shou where gid=1 order by tid"));
}

void ShipmentTest::clickWithTheOrderDatabase(Unusable trouble, const std::function<void()>& click)
{
    const QString path = file("order.dba");
    DatabaseHolder other(orderDbConnectionString(QFileInfo(path).path() + '/', QString()));
    ASSERT_TRUE(other.opened());
    QFile dba(path);
    ASSERT_TRUE(dba.open(QIODevice::ReadWrite));
    const QByteArray header = dba.read(100);
    if (trouble == Unusable::Held) ASSERT_EQ(other.run("begin exclusive"), "ok");
    else ASSERT_TRUE(dba.seek(0) && dba.write(QByteArray(100, '\xA5')) == 100 && dba.flush());
    script.Answer(IDOK);
    RunHandler(click);  // as the seller's click reaches the handler
    // The database is released or restored before the notice is checked, so a failing check leaves
    // it usable.
    if (trouble == Unusable::Held) ASSERT_EQ(other.run("rollback"), "ok");
    else ASSERT_TRUE(dba.seek(0) && dba.write(header) == 100 && dba.flush());
    const QStringList texts = script.Texts();
    ASSERT_EQ(texts.size(), 1) << texts.join('|').toStdString();
    EXPECT_TRUE(texts[0].contains(path) && texts[0].contains(trouble == Unusable::Held ? "占用" : "已损坏")) << texts[0].toStdString();
    // The database engine's own wording must not reach the seller.
    for (const char* raw : {"locked", "malformed", "sqlite", "not a database"})
        EXPECT_FALSE(texts[0].contains(QString::fromUtf8(raw), Qt::CaseInsensitive)) << texts[0].toStdString();
}
