/*
 * Builds Jet OLEDB connection strings through one helper, the two databases differing in file name
 * and password field.
 */
#include "ConnectionStrings.h"

namespace {
QString connectionString(const QString& exeDir, const QString& server, const QString& file, const QString& password)
{
    const QString folder = server.isEmpty() ? exeDir : QStringLiteral("\\\\") + server + QStringLiteral("\\Tessaly\\");
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + folder + file +
           QStringLiteral(";Jet OLEDB:Database Password=") + password;
}
}

QString orderDbConnectionString(const QString& exeDir, const QString& server)
{
    return connectionString(exeDir, server, QStringLiteral("order.dba"), QString());
}

QString archiveDbConnectionString(const QString& exeDir, const QString& server)
{
    return connectionString(exeDir, server, QStringLiteral("backup.dba"), QStringLiteral("5827"));
}
