#include "PrivateTable.h"
#include "SysUtils.h"
#include "TADOConnection.h"
#include <QRegularExpression>
#include <sqlite3.h>

namespace {
QString tableDefinition(sqlite3* db, const QString& table)
{
    sqlite3_stmt* stmt = nullptr;
    const char* sql = "select sql from main.sqlite_master where type='table' and name=?1 collate nocase";
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        throw Exception(QString::fromUtf8(sqlite3_errmsg(db)));
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    QString definition;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        definition = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return definition;
}
}

void usePrivateTable(TADOConnection* connection, const QString& table)
{
    sqlite3* db = connection->handle();
    QString definition = tableDefinition(db, table);
    if (definition.isEmpty()) throw Exception(QStringLiteral("Table '%1' does not exist").arg(table));
    // The same table in the connection's temporary schema, which an unqualified name finds first.
    static const QRegularExpression create(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+"),
                                           QRegularExpression::CaseInsensitiveOption);
    definition.replace(create, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS "));
    if (sqlite3_exec(db, definition.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw Exception(QString::fromUtf8(sqlite3_errmsg(db)));
}
