/*
 * Sets up and drives the program for the account tests, with its outside services redirected to
 * the fake one. SetUp points the addresses first, then lets the test prepare the database, scripts
 * the login and starts the program; that order keeps the start itself off the real services.
 * TearDown removes the redirections again, so they do not reach the next test.
 */
#include "AccountsFixture.h"
#include "ServiceAddress.h"
#include "TForm6.h"
#include "TestTime.h"
#include <QEventLoop>
#include <QTimer>

namespace {
// The browser profile is kept out of the user's own folders.
const bool browserPrepared = [] {
    // Static, because the folder is deleted with the object and must outlast the lambda. The
    // lambda runs during static initialisation, before main.
    static QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    return true;
}();

const char* const serviceKeys[] = {"relay", "relay2", "gateway", "kdniao", "oauth", "shopwaybill", "cnmember",
                                   "cngrant", "cnregister", "cnwaybill", "landing"};
}

void AccountsTest::SetUp()
{
    AppTest::SetUp();
    for (const char* key : serviceKeys) setServiceAddressOverride(QString::fromLatin1(key), base(key));
    setServiceAddressOverride(QStringLiteral("gatewaysecret"), QStringLiteral("S3cret"));
    setServiceAddressOverride(QStringLiteral("kdniaoid"), QStringLiteral("5093861"));
    setServiceAddressOverride(QStringLiteral("kdniaokey"), QStringLiteral("k-e-y"));
    setServiceAddressOverride(QStringLiteral("appkey"), QStringLiteral("61894027"));
    setServiceAddressOverride(QStringLiteral("isvappkey"), QStringLiteral("847291"));
    prepareDatabase();
    answerLogin(script);
    startProgram();
    // Drops what the login logged, so a test reads its own dialogs only.
    script.ClearLog();
}

void AccountsTest::TearDown()
{
    clearServiceAddressOverrides();
    AppTest::TearDown();
}

QString AccountsTest::base(const char* key) const { return web.url(QStringLiteral("/%1/").arg(QLatin1String(key))); }

bool AccountsTest::waitUntil(const std::function<bool()>& condition)
{
    if (condition()) return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] { if (condition()) loop.quit(); });
    poll.start(5);
    QTimer::singleShot(ceilingMs(20000), &loop, &QEventLoop::quit);
    loop.exec();
    // Asked once more after the loop, so a condition that came true just as the time ran out still
    // counts.
    return condition();
}

QString AccountsTest::shopValue(const QString& nick, const QString& column) const
{
    return queryValue(QStringLiteral("order.dba"), QStringLiteral("select \"%1\" from tuser where 用户名='%2'").arg(column, nick));
}

void AccountsTest::chooseCarrier(const char* carrier)
{
    TRadioGroup* group = Form6->RadioGroup3;
    Form6->RadioGroup3->SetItemIndex(group->Items()->IndexOf(QString::fromUtf8(carrier)));
}
