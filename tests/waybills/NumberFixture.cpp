/*
 * Puts the program in the state the waybill number tests begin from, then gives them the means to
 * drive it and read it back. SetUp() points the services at local fakes before a test body runs;
 * start() then fills the order database and settings, launches the program and ends on the orders
 * page. Tests queue answers on relay, gateway or kdniao, act through the global forms, and compare
 * what reached the database with what the grid shows. Address overrides and the request timeout
 * live outside the fixture object, so TearDown() has to put them back.
 */
#include "NumberFixture.h"
#include "MemTableEh.h"
#include "ServiceAddress.h"
#include "TForm1.h"
#include "TForm12.h"
#include "WaitingOrdersList.h"
#include "WaybillSenders.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>
#include <QToolButton>

// Everything derives from n: 2 gives tid T002, pay time 10:02:00 and mobile 13800000002. Minutes
// wrap at 60, so 1 and 61 share a pay time and would no longer be ordered by it.
OrderLine waitingOrder(int n)
{
    OrderLine o;
    o.tid = QStringLiteral("T%1").arg(n, 3, 10, QLatin1Char('0'));
    o.payTime = QStringLiteral("2024-05-03 10:%1:00").arg(n % 60, 2, 10, QLatin1Char('0'));
    o.name = QStringLiteral("收件人%1").arg(n);
    o.mobile = QStringLiteral("1380000%1").arg(n, 4, 10, QLatin1Char('0'));
    o.items = QStringLiteral("商品%1").arg(n);
    o.town = QStringLiteral("蒋村街道");
    o.extra[QStringLiteral("详细地址")] = QStringLiteral("文三路%1号").arg(n);
    o.extra[QStringLiteral("电话")] = o.mobile;
    return o;
}

void NumberWindowTest::SetUp()
{
    AppTest::SetUp();
    setServiceAddressOverride(Service::Relay, relay.url("/"));
    setServiceAddressOverride(Service::Gateway, gateway.url("/"));
    setServiceAddressOverride(Service::Kdniao, kdniao.url("/"));
    setServiceAddressOverride(Service::CloudPrint, "http://cloud.test/");
    setWaybillRequestTimeout(2000);
}

void NumberWindowTest::TearDown()
{
    clearServiceAddressOverrides();
    setWaybillRequestTimeout(15000);
    AppTest::TearDown();
}

void NumberWindowTest::start(const std::vector<OrderLine>& lines, const QString& numbo, const QString& sql)
{
    insertOrders(file(QStringLiteral("order.dba")), lines);
    execSql(QStringLiteral("order.dba"),
            QStringLiteral("update tuser set 密码='0', sess='S-ADMIN', sesst='P-ADMIN', 快递='ZTO';"
                           "insert into tuser (用户名, 密码, 快递, sess, sesst, seller_id, 省, 城市, 区县, 街道, 详址, 姓名,"
                           " 手机, 固话, 电话, 邮编) values ('acct', '1', 'ZTO', 'S-ACCT', 'P-ACCT', '77', '浙江省', '杭州市',"
                           " '余杭区', '五常街道', '仓库2号', '李四', '13900000000', '0571-88888888', '0571-99999999', '311100');"
                           "update report set numbo='%1', typtext1='acct', typtext2='pw', typtext3='site', did='301'"
                           " where name='中通热敏'")
                .arg(numbo));
    // Runs after the standard rows, so a test can replace their values, and before the launch, so
    // the program starts on the result.
    if (!sql.isEmpty()) execSql(QStringLiteral("order.dba"), sql);
    writeSettings(QStringLiteral("[sec]\ncount=2\nitem0=中通快递\nitem1=中通热敏\n"));
    answerLogin(script);
    startProgram();
    openOrdersPage();
}

void NumberWindowTest::openOrdersPage()
{
    listWaitingOrdersOfMay();
    Form1->MenuItem4->Click();   // 时间正序
    // Index 1 is the second template of the settings written by start(), item1.
    QTest::mouseClick(Form1->TabControl1->Widget()->findChildren<QToolButton*>().at(1), Qt::LeftButton);
    QApplication::processEvents();
    script.ClearLog();
}

// Moves the grid's cursor, which gridValue() then reads from. A missing row fails the test, but
// the assertion returns from this helper alone and the caller goes on.
void NumberWindowTest::selectOrder(const QString& tid, int orderno)
{
    TMemTableEh* grid = Form1->MemTableEh1;
    grid->First();
    while (!grid->Eof() && !(grid->FieldByName(QStringLiteral("tid"))->AsString() == tid &&
                             grid->FieldByName(QStringLiteral("orderno"))->AsInteger() == orderno))
        grid->Next();
    ASSERT_FALSE(grid->Eof()) << qPrintable(tid);
}

void NumberWindowTest::pressGetNumber()
{
    QTest::mouseClick(Form12->SpeedButton5->Widget(), Qt::LeftButton);
    QApplication::processEvents();
}

void NumberWindowTest::runBatch()
{
    // The bound counts passes of the event loop, not time; it keeps a run that does not end from
    // hanging the test program.
    for (int i = 0; i < 1000000 && Form12->Timer2->Enabled(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_FALSE(Form12->Timer2->Enabled());
}

// Reads the database rather than the grid, and the order's first row; further rows of a merged
// order need a query of their own.
QString NumberWindowTest::orderValue(const QString& tid, const QString& column) const
{
    return queryValue(QStringLiteral("order.dba"),
                      QStringLiteral("select %1 from shou where tid='%2' and orderno=1").arg(column, tid));
}

QString NumberWindowTest::gridValue(const QString& column) const
{
    return Form1->MemTableEh1->FieldByName(column)->AsString();
}

FakeAnswer NumberWindowTest::relayNumber(const QString& number)
{
    // The print data is JSON held as a string inside JSON, hence the double escaping. 300-A and R9
    // are what the parcel test expects as destination and destination code.
    return FakeAnswer::gbk(QStringLiteral(" \r\n{\"waybill_code\":\"%1\",\"print_data\":\"{\\\"data\\\":{\\\"sortation\\\":"
                                          "{\\\"name\\\":\\\"300-A\\\"},\\\"routingInfo\\\":{\\\"routeCode\\\":\\\"R9\\\"}}}\"}")
                               .arg(number));
}

FakeAnswer NumberWindowTest::linkNumber(const QString& number)
{
    // Carries no route code, so the destination code expected for this channel is empty.
    return FakeAnswer::utf8(QStringLiteral("{\"success\":\"true\",\"waybillCloudPrintResponseList\":[{\"waybillCode\":\"%1\","
                                           "\"printData\":\"{\\\"data\\\":{\\\"sortation\\\":{\\\"name\\\":\\\"310-B\\\"},"
                                           "\\\"consolidation\\\":{\\\"name\\\":\\\"杭州集\\\"}}}\"}]}")
                                .arg(number));
}

FakeAnswer NumberWindowTest::kdnNumber(const QString& number)
{
    return FakeAnswer::utf8(QStringLiteral("{\"EBusinessID\":\"5093861\",\"Order\":{\"LogisticCode\":\"%1\","
                                           "\"MarkDestination\":\"300-A 12\",\"PackageName\":\"杭州 中转\"},\"Success\":true}")
                                .arg(number));
}

void NumberWindowTest::screenshot(const QString& name)
{
    const QString dir = qEnvironmentVariable("TESS_SHOT_DIR");
    // Ordinary runs leave here and do not pay for the half second of painting below.
    if (dir.isEmpty()) return;
    QElapsedTimer painted;
    painted.start();
    while (painted.elapsed() < 500) QApplication::processEvents(QEventLoop::AllEvents, 50);
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), dir + '/' + name + ".png"});
}

QJsonObject json(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    // A failed parse yields an empty object, so lookups in the caller give empty values instead of
    // stopping the test.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    return doc.object();
}
