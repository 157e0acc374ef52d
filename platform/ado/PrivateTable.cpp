/*
 * Reads the CREATE TABLE text SQLite keeps for the shared table and runs it again for a temporary
 * one, so no rows are copied.
 */
#include "PrivateTable.h"
#include "SqlStatement.h"
#include "SysUtils.h"
#include <QRegularExpression>

void usePrivateTable(TADOConnection* connection, const QString& table)
{
    QString definition;
    {
        SqlStatement find(*connection, sqliteDialect,
                          "select sql from main.sqlite_master where type='table' and name=?1 collate nocase");
        find.bind(1, table);
        if (find.step()) definition = find.text(0);
    }
    if (definition.isEmpty()) throw Exception(QStringLiteral("Table '%1' does not exist").arg(table));
    // The same table in the connection's temporary schema, which an unqualified name finds first.
    static const QRegularExpression create(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Only the leading words change; name and columns stay as stored. IF NOT EXISTS lets a second
    // call keep the table and its rows.
    definition.replace(create, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS "));
    SqlStatement::run(*connection, definition.toUtf8());
}
