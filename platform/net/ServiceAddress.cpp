#include "ServiceAddress.h"
#include "IniFiles.h"
#include "ProgramDir.h"
#include <QHash>
#include <QMutex>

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
