#include "ArchiveCopy.h"
#include "ADODB.h"
#include "JetSql.h"

namespace {
QStringList columnsOf(TADOConnection* connection)
{
    TADOQuery probe;
    probe.SetConnection(connection);
    probe.SQL()->Add(QStringLiteral("select * from shou where 1=0"));
    probe.Open();
    QStringList names;
    for (int i = 0; i < probe.FieldCount(); ++i) names << probe.Fields(i)->FieldName();
    return names;
}

// The columns both databases' shou have, quoted, for a copy by name.
QString sharedColumns(const ArchiveFiles& files, bool withId)
{
    const QStringList orderColumns = columnsOf(files.orders);
    QStringList shared;
    for (const QString& column : columnsOf(files.archive)) {
        if (!withId && column.compare(QStringLiteral("id"), Qt::CaseInsensitive) == 0) continue;
        if (orderColumns.contains(column, Qt::CaseInsensitive)) shared << QLatin1Char('"') + column + QLatin1Char('"');
    }
    return shared.join(QLatin1Char(','));
}

// The order database as a statement on the archive names it: the file the order
// connection has open, which on a LAN server is the share's copy.
QString orderTable(const ArchiveFiles& files)
{
    return QStringLiteral("shou in ") + jet::quoteLiteral(files.orders->DatabaseFile());
}

int runStatement(TADOQuery* query, const QString& sql)
{
    query->Close();
    query->SQL()->Clear();
    query->SQL()->Add(sql);
    return query->ExecSQL();
}

// The rows to move are fixed before anything is written: a row another PC prints
// meanwhile waits for the next run rather than being marked copied uncopied.
QStringList rowIds(TADOConnection* connection, const QString& sql)
{
    TADOQuery rows;
    rows.SetConnection(connection);
    rows.SQL()->Add(sql);
    rows.Open();
    QStringList ids;
    for (; !rows.Eof(); rows.Next()) ids << rows.Fields(0)->AsString();
    return ids;
}
}  // namespace

int transferPrintedOrders(const ArchiveFiles& files)
{
    // Both files are taken for writing before the rows are chosen: a transfer of another
    // PC (and its purge) waits until these rows are copied and marked, and then finds
    // them marked. The archive goes first, so its copies are in before the mark.
    TADOConnection* archive = files.archive;
    TADOConnection* orders = files.orders;
    archive->BeginTrans();
    try {
        orders->BeginTrans();
    } catch (...) {
        archive->RollbackTrans();
        throw;
    }
    try {
        const QStringList ids = rowIds(orders, QStringLiteral("select id from shou where outb=1"));
        int marked = 0;
        if (!ids.isEmpty()) {
            const QString theseRows = QStringLiteral(" where id in (") + ids.join(QLatin1Char(',')) + QLatin1Char(')');
            QStringList groups;
            for (const QString& tid : rowIds(orders, QStringLiteral("select distinct tid from shou") + theseRows))
                groups << jet::quoteLiteral(tid);
            const QString ofTheseGroups = QStringLiteral(" tid in (") + groups.join(QLatin1Char(',')) + QLatin1Char(')');
            // A group's copy is replaced whole: an order entered again under its tid, or
            // printed again, is never listed twice. Its lines archived earlier go back in
            // with it, or the purge would leave them without any copy.
            runStatement(files.archiveQuery, QStringLiteral("delete from shou where") + ofTheseGroups);
            const QString columns = sharedColumns(files, true);
            runStatement(files.archiveQuery, QStringLiteral("insert into shou (") + columns + QStringLiteral(") select ") + columns
                                                 + QStringLiteral(" from ") + orderTable(files) + theseRows
                                                 + QStringLiteral(" or (outb in (2,3) and") + ofTheseGroups + QLatin1Char(')'));
            archive->CommitTrans();
            // A stop before the mark leaves the rows printed: the next transfer replaces
            // their copies.
            marked = runStatement(files.orderQuery, QStringLiteral("update shou set outb=2") + theseRows + QStringLiteral(" and outb=1"));
        }
        archive->RollbackTrans();  // ends it where nothing was copied
        orders->CommitTrans();
        return marked;
    } catch (...) {
        archive->RollbackTrans();
        orders->RollbackTrans();
        throw;
    }
}

int copyShipFlags(const ArchiveFiles& files)
{
    TADOQuery shipped;
    shipped.SetConnection(files.orders);
    shipped.SQL()->Add(QStringLiteral("select id,已发货,sendtime,订单号 from shou where outb=3"));
    shipped.Open();
    if (shipped.Eof()) return 0;

    TADOQuery* archive = files.archiveQuery;
    archive->Close();
    archive->SQL()->Clear();
    // The row's own flag and time: an order the shop refused to mark shipped is not
    // shipped in the history either.
    archive->SQL()->Add(QStringLiteral("update shou set 已发货=:shipped,sendtime=:sendt where 订单号=:tid"));
    QStringList ids;
    TADOConnection* archiveFile = files.archive;
    archiveFile->BeginTrans();
    try {
        for (; !shipped.Eof(); shipped.Next()) {
            archive->Parameters()->ParamByName(QStringLiteral("shipped"))
                ->SetValue(shipped.FieldByName(QStringLiteral("已发货"))->AsBoolean() ? -1 : 0);
            TField* sent = shipped.FieldByName(QStringLiteral("sendtime"));
            TParameter* sendt = archive->Parameters()->ParamByName(QStringLiteral("sendt"));
            if (sent->IsNull()) sendt->Clear();
            else sendt->SetValue(sent->AsDateTime());
            archive->Parameters()->ParamByName(QStringLiteral("tid"))->SetValue(shipped.FieldByName(QStringLiteral("订单号"))->AsString());
            archive->ExecSQL();
            ids << shipped.FieldByName(QStringLiteral("id"))->AsString();
        }
        archiveFile->CommitTrans();
    } catch (...) {
        archiveFile->RollbackTrans();
        throw;
    }
    // Only the rows whose copies were just brought up to date: a row shipped meanwhile
    // keeps state 3 for the next sync.
    return runStatement(files.orderQuery, QStringLiteral("update shou set outb=2 where outb=3 and id in (")
                                              + ids.join(QLatin1Char(',')) + QLatin1Char(')'));
}

bool copyGroupToOrders(const ArchiveFiles& files, const QString& tid)
{
    const QString group = QStringLiteral(" where tid=") + jet::quoteLiteral(tid);
    if (!rowIds(files.orders, QStringLiteral("select tid from shou") + group).isEmpty()) {
        // Still worked on here: copied rows leave the archive with this move, so they
        // wait for the next transfer instead of being purged uncopied.
        runStatement(files.orderQuery, QStringLiteral("update shou set outb=1") + group + QStringLiteral(" and outb=2"));
        return false;
    }
    const QString columns = sharedColumns(files, false);
    runStatement(files.archiveQuery, QStringLiteral("insert into ") + orderTable(files) + QStringLiteral(" (") + columns
                                         + QStringLiteral(") select ") + columns + QStringLiteral(" from shou") + group);
    runStatement(files.orderQuery, QStringLiteral("update shou set outb=1") + group);
    return true;
}
