#include "ServiceAddress.h"
#include "IdHTTP.h"
#include "IniFiles.h"
#include "ProgramDir.h"
#include <QHash>
#include <QMutex>
#include <QRegularExpression>

namespace {
QMutex overridesMutex;
QHash<QString, QString> overrides;
}

QString ServiceSetting(const QString& key)
{
    {
        QMutexLocker lock(&overridesMutex);
        const auto it = overrides.constFind(key.toLower());
        if (it != overrides.constEnd()) return *it;
    }
    return TIniFile(exeDir() + QStringLiteral("services.ini")).ReadString(QStringLiteral("services"), key, QString()).trimmed();
}

QString ServiceAddress(const QString& key)
{
    // A key left empty in the shipped file counts as missing.
    const QString address = ServiceSetting(key);
    return address.isEmpty() ? QStringLiteral("http://127.0.0.1/%1/").arg(key) : address;
}

QString unsetServiceKey(const QString& url)
{
    static const QRegularExpression placeholder(QStringLiteral("^http://127\\.0\\.0\\.1/([A-Za-z0-9_]+)/"));
    return placeholder.match(url).captured(1);
}

QString unsetServiceMessage(const QString& key)
{
    return QStringLiteral("服务地址未设置：请在程序目录下 services.ini 文件的 [services] 一节填写 %1= 后面的服务地址，再重试。")
        .arg(key);
}

QString unreachedServiceMessage(const QString& url, const QString& otherwise)
{
    const QString key = unsetServiceKey(url);
    return key.isEmpty() ? otherwise : unsetServiceMessage(key);
}

QString requestFailureMessage(const QString& url, const QString& networkMessage)
{
    const QString problem = unsetServiceKey(url).isEmpty() ? networkLibraryProblem() : QString();
    return unreachedServiceMessage(url, problem.isEmpty() ? networkMessage : problem);
}

namespace {
// The keys whose configured address `url` begins with, the longest address winning;
// several keys when their lines hold the same address, for the url cannot tell them apart.
QStringList serviceKeysOf(const QString& url)
{
    static const char* const keys[] = {Service::Relay, Service::Relay2, Service::Vendor, Service::Download,
                                       Service::Reinstall, Service::Qr, Service::Gateway, Service::Kdniao,
                                       Service::Zto, Service::ImStatus, Service::CloudPrint, Service::PrintSetup};
    QStringList found;
    qsizetype length = 0;
    for (const char* key : keys) {
        const QString address = ServiceSetting(QString::fromLatin1(key));
        if (address.isEmpty() || address.size() < length || !url.startsWith(address)) continue;
        if (address.size() > length) found.clear(), length = address.size();
        found << QString::fromLatin1(key);
    }
    return found;
}

// The address as the seller wrote it, less a user name, password, query or fragment.
// Cut by hand: QUrl gives nothing for an address it cannot parse (a blank in the host,
// an "@" in the password) and shows a non-ASCII host in an ASCII form nobody typed.
// An "@" after a plain host belongs to the path or query and stays with the host before
// it. Otherwise everything up to the last "@" goes, so no part of a password can stay,
// whatever it holds ("/" and "@" included).
QString shownAddress(QString address)
{
    const qsizetype scheme = address.indexOf(QStringLiteral("://"));
    const qsizetype start = scheme < 0 ? 0 : scheme + 3;
    static const QRegularExpression authorityEnd(QStringLiteral("[/?#]"));
    const qsizetype end = address.indexOf(authorityEnd, start);
    static const QRegularExpression plainHost(QStringLiteral("^(\\[[0-9A-Fa-f:.]*\\]|[^:@\\[\\]]+)(:\\d*)?$"));
    const QString authority = address.mid(start, end < 0 ? -1 : end - start);
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    if (at >= start && !plainHost.match(authority).hasMatch()) address.remove(start, at + 1 - start);
    static const QRegularExpression queryOrFragment(QStringLiteral("[?#]"));
    const qsizetype cut = address.indexOf(queryOrFragment);
    return cut < 0 ? address : address.left(cut);
}
}  // namespace

QString silentServiceMessage(const QString& url, const QString& networkMessage)
{
    const QString message = requestFailureMessage(url, networkMessage);
    if (message != networkMessage) return message;
    const QStringList keys = serviceKeysOf(url);
    if (keys.isEmpty()) return message + QStringLiteral("\n没有应答的服务器：%1").arg(shownAddress(url));
    QStringList lines;
    for (const QString& key : keys) lines << key + QLatin1Char('=') + shownAddress(ServiceSetting(key));
    return message + QStringLiteral("\n没有应答的服务：services.ini 文件 [services] 一节 ") + lines.join(QStringLiteral(" 或 "));
}

void setServiceAddressOverride(const QString& key, const QString& address)
{
    QMutexLocker lock(&overridesMutex);
    if (address.isEmpty()) overrides.remove(key.toLower());
    else overrides.insert(key.toLower(), address);
}

void clearServiceAddressOverrides()
{
    QMutexLocker lock(&overridesMutex);
    overrides.clear();
}
