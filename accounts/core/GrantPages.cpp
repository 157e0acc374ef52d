/*
 * Puts together the addresses of the outside pages from configured bases and fixed paths. No slash
 * is inserted between the two, so each base used as a prefix has to end with one. Where a page
 * carries another address as its redirect, the functions differ in how much of that address they
 * encode.
 */
#include "GrantPages.h"
#include "ServiceAddress.h"
#include "UrlCoding.h"
#include <QUrl>

namespace grantpages {
namespace {
QString address(const char* key) { return ServiceAddress(QString::fromLatin1(key)); }
QString setting(const char* key) { return ServiceSetting(QString::fromLatin1(key)); }

// The ISV grant page with the landing page cncode.jsp as its redirect.
QString isvGrantPage()
{
    // The redirect stays plain here because grantLogin encodes this whole address once.
    return address("cngrant") + QStringLiteral("permission/isv/grantpage.do?isvAppKey=") + setting("isvappkey") +
           QStringLiteral("&ext=121&redirectUrl=") + landingPage(QStringLiteral("cncode.jsp"));
}
}

QString landingPage(const QString& path) { return address("landing") + path; }

QString oauthPage()
{
    return address("oauth") + QStringLiteral("authorize?response_type=token&client_id=") + setting("appkey") +
           QStringLiteral("&redirect_uri=") + landingPage(QStringLiteral("code.html"));
}

QString grantLogin()
{
    // Encoding keeps the inner address's own ? and & inside redirect_url; unencoded, its
    // parameters would be read as the login page's. The fragment is added afterwards so that it
    // belongs to the login address.
    return address("cnmember") + QStringLiteral("login2.htm?type=WLY&showreg=true&redirect_url=") +
           grantUrlEncode(isvGrantPage()) + QStringLiteral("#cainiao");
}

QString grantPage()
{
    const QString landing = QString(landingPage(QStringLiteral("cncode.jsp")))
                                .replace(QLatin1Char(':'), QStringLiteral("%3A"))
                                .replace(QLatin1Char('/'), QStringLiteral("%2F"));
    return address("cngrant") + QStringLiteral("permission/isv/grantpage.do?isvAppKey=") + setting("isvappkey") +
           QStringLiteral("&ext=121&redirectUrl=") + landing;
}

QString registrationPage() { return address("cnregister") + QStringLiteral("register.htm"); }

QString subscriptionLogin()
{
    return address("cnmember") + QStringLiteral("login2.htm?showreg=true&redirect_url=") + address("cnwaybill") +
           QStringLiteral("miandan/subscribe/subscribe.htm#cainiao");
}

// Just the host name, without scheme, port or path.
QString subscriptionHost() { return QUrl(address("cnwaybill")).host(); }
QString grantHost() { return QUrl(address("cngrant")).host(); }

QString activationPage() { return address("shopwaybill") + QStringLiteral("activateServiceProviders.htm"); }

QString copiedAddress(const QString& page)
{
    // The six characters of "https:" are swapped and the rest kept from "//" on; an address with
    // any other beginning comes back unchanged.
    if (!page.startsWith(QStringLiteral("https:"))) return page;
    return QStringLiteral("http:") + page.mid(6);
}

QString applicationPhone() { return setting("ucphone"); }
}
