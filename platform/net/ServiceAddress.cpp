#include "ServiceAddress.h"
#include "IdHTTP.h"
#include "IniFiles.h"
#include "ProgramDir.h"
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QUrl>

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
// The key whose configured address `url` begins with, the longest when several do.
QString serviceKeyOf(const QString& url)
{
    static const char* const keys[] = {Service::Relay, Service::Relay2, Service::Vendor, Service::Download,
                                       Service::Reinstall, Service::Qr, Service::Gateway, Service::Kdniao,
                                       Service::Zto, Service::ImStatus, Service::CloudPrint, Service::PrintSetup};
    QString found;
    qsizetype length = 0;
    for (const char* key : keys) {
        const QString address = ServiceSetting(QString::fromLatin1(key));
        if (!address.isEmpty() && address.size() > length && url.startsWith(address))
            found = QString::fromLatin1(key), length = address.size();
    }
    return found;
}

QString shownAddress(const QString& url)
{
    return QUrl(url).adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}
}  // namespace

QString silentServiceMessage(const QString& url, const QString& networkMessage)
{
    const QString message = requestFailureMessage(url, networkMessage);
    if (message != networkMessage) return message;
    const QString key = serviceKeyOf(url);
    if (key.isEmpty()) return message + QStringLiteral("\n没有应答的服务器：%1").arg(shownAddress(url));
    return message + QStringLiteral("\n没有应答的服务：services.ini 文件 [services] 一节 %1=%2")
                         .arg(key, shownAddress(ServiceSetting(key)));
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
