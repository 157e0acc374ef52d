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
