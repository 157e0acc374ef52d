#include "ArchiveCopy.h"
#include "ADODB.h"
#include "FieldValue.h"
#include "JetSql.h"
#include "PrintRecord.h"
#include "RowReader.h"
#include "SqlStatement.h"
#include "SysUtils.h"

#include <QHash>
#include <QSet>
#include <sqlite3.h>
#include <algorithm>
#include <vector>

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

// Where the copies are written: the query whose connection holds the transaction, and
// the two tables as its statements name them.
struct CopyWrites {
    TADOQuery* query;
    QString archiveTable;
    QString orderTable;
};

// Through the archive's own connection, the order database attached.
CopyWrites onArchive(const ArchiveFiles& files) { return {files.archiveQuery, QStringLiteral("shou"), orderTable(files)}; }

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

// One order line as the archive rule compares it: which line it is and when it was
// printed.
struct LineCopy {
    QString rowKey;   // the archive's rowid, or the order database's id
    qint64 id = 0;    // the order database's id (0: none)
    QString orderNumber;
    QString oid;
    int orderno = 0;
    double printed = 0;   // no print time counts as the earliest
    bool numbered = false; // holds a waybill number
    bool rowGone = false; // an archive copy whose row the order database no longer holds
    QString tid;
    bool parcelMember = false; // an archive copy whose parcel holds lines of several platform orders
};

double printedAt(TFieldType type, const Row& row, int cell)
{
    try {
        return cellAsDateTime(type, row, cell).Val();
    } catch (const Exception&) {
        return 0;   // a print time no one can read is older than any real one
    }
}

// Columns: a row key, id, 订单号, oid, orderno, printime, 快递单号, tid. Each cell is read
// as a data set's field reads it, but without a data set: the statistics read every
// waiting line and its copies through here.
std::vector<LineCopy> lineCopies(TADOConnection* connection, const QString& sql)
{
    SqlStatement rows(*connection, sql);
    std::vector<LineCopy> lines;
    std::vector<TFieldType> types;
    RowBuilder builder;
    while (rows.step()) {
        const Row row = currentRow(builder, rows.handle());
        if (types.empty())
            for (int c = 0; c < row.cellCount(); ++c) types.push_back(fieldTypeOf(sqlite3_column_decltype(rows.handle(), c), row.kind(c)));
        const auto text = [&](int c) { return cellAsString(types[size_t(c)], row, c); };
        lines.push_back({text(0), text(1).toLongLong(), text(2), text(3), int(cellAsInteger(types[4], row, 4)),
                         printedAt(types[5], row, 5), !text(6).trimmed().isEmpty(), false, text(7)});
    }
    return lines;
}

// Where the copies of `row`'s order know nothing of it, a copy whose row the order
// database no longer holds may still be its line by its place: in the same parcel, at
// the same place in the order (an order deleted and entered again under its number)
// or where only the row has a platform line number (a line of a mapped import or the
// editor, which gave it none, brought back by a shop report, which does). Across
// parcels only the latter holds, and only for a copy that was a member of a parcel of
// several orders and a row standing alone under its own order number, as a shop brings
// such a member back: the parts of a split order share their order number and place,
// and none of them is another part's line, also where one has a platform line number
// and the other, added in the editor or split off by quantity, has none.
bool samePlace(const LineCopy& copy, const LineCopy& row)
{
    if (!copy.rowGone || (!copy.oid.isEmpty() && !row.oid.isEmpty())) return false;
    const bool onlyRowNumbered = copy.oid.isEmpty() && !row.oid.isEmpty();
    if (copy.tid == row.tid) return copy.orderno == row.orderno || onlyRowNumbered;
    return onlyRowNumbered && copy.parcelMember && row.tid == row.orderNumber;
}

// The archive copies that are `row`'s order line, among `copies`: those of the same
// platform order (订单号) that are the same row of the order database (its id, kept
// through merges and splits) or the same platform line (its oid: a line brought back by
// a report import or a download after the order database forgot it has a new id); only
// where there is none, those of the same place (samePlace).
std::vector<const LineCopy*> copiesOfLine(const LineCopy& row, const std::vector<const LineCopy*>& copiesOfOrder)
{
    std::vector<const LineCopy*> known, placed;
    for (const LineCopy* copy : copiesOfOrder) {
        // Without an order number only the parcel tells a line: the ids of another order
        // file (another PC's) say nothing.
        if (copy->orderNumber.isEmpty() && copy->tid != row.tid) continue;
        if (copy->id == row.id || (!row.oid.isEmpty() && copy->oid == row.oid)) known.push_back(copy);
        else if (samePlace(*copy, row)) placed.push_back(copy);
    }
    return known.empty() ? placed : known;
}

const QString lineColumns = QStringLiteral(",id,订单号,oid,orderno,printime,快递单号,tid from shou");
// The same for finding the copies of a line alone (copiesOfLine), which reads neither
// the print time nor the waybill number: no print time is parsed for nothing.
const QString matchColumns = QStringLiteral(",id,订单号,oid,orderno,null,null,tid from shou");

QString quotedOrderNumbers(const std::vector<LineCopy>& lines)
{
    QStringList numbers;
    for (const LineCopy& line : lines) numbers << jet::quoteLiteral(line.orderNumber);
    numbers.removeDuplicates();
    return QLatin1Char('(') + numbers.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Archive copies, each noted with whether the order database still holds its row, and
// found by the order line they are (copiesOfLine).
class ArchivedLines {
public:
    // The copies the archive's statement `sql` chooses (columns as lineCopies reads them).
    ArchivedLines(const ArchiveFiles& files, const QString& sql) : copies_(lineCopies(files.archive, sql))
    {
        QStringList copiedIds;
        for (const LineCopy& copy : copies_)
            if (copy.id > 0) copiedIds << QString::number(copy.id);
        QSet<qint64> present;
        if (!copiedIds.isEmpty())
            for (const QString& id : rowIds(files.orders, QStringLiteral("select id from shou where id in (")
                                                              + copiedIds.join(QLatin1Char(',')) + QLatin1Char(')')))
                present.insert(id.toLongLong());
        QStringList parcels;
        for (LineCopy& copy : copies_) {
            copy.rowGone = !present.contains(copy.id);
            if (copy.rowGone && copy.oid.isEmpty() && copy.tid != copy.orderNumber) parcels << jet::quoteLiteral(copy.tid);
        }
        // Of their parcels, those the archive keeps with lines of several platform orders.
        QSet<QString> sharedParcels;
        if (!parcels.isEmpty()) {
            parcels.removeDuplicates();
            for (const QString& tid : rowIds(files.archive, QStringLiteral("select tid from shou where tid in (") + parcels.join(QLatin1Char(','))
                                                                + QStringLiteral(") group by tid having count(distinct 订单号)>1")))
                sharedParcels.insert(tid);
        }
        for (LineCopy& copy : copies_) {
            copy.parcelMember = sharedParcels.contains(copy.tid);
            byOrder_[copy.orderNumber].push_back(&copy);
        }
    }
    // Every copy of the platform orders of `rows`.
    ArchivedLines(const ArchiveFiles& files, const std::vector<LineCopy>& rows)
        : ArchivedLines(files, QStringLiteral("select rowid") + lineColumns + QStringLiteral(" where 订单号 in ") + quotedOrderNumbers(rows))
    {
    }
    ArchivedLines(const ArchivedLines&) = delete;
    ArchivedLines& operator=(const ArchivedLines&) = delete;

    std::vector<const LineCopy*> of(const LineCopy& row) const { return copiesOfLine(row, byOrder_.value(row.orderNumber)); }
    const std::vector<LineCopy>& all() const { return copies_; }

private:
    std::vector<LineCopy> copies_;
    QHash<QString, std::vector<const LineCopy*>> byOrder_;
};

// Brings the archive's copies of the order database's rows chosen by `where` up to date,
// line by line: a row replaces the copies of its own line unless one of them was
// printed later (a shop report brings a printed order back with its creation time and
// often without its waybill number) or holds a waybill number the row lacks (unless
// the seller cancelled the row's numbers), and a line without a copy gets one. Copies
// of lines the order database no longer holds stay. The caller holds the archive's
// transaction on the connection of `writes`.
void copyLinesToArchive(const ArchiveFiles& files, const CopyWrites& writes, const QString& where, bool numbersCancelled)
{
    const std::vector<LineCopy> rows = lineCopies(files.orders, QStringLiteral("select id") + lineColumns + where);
    if (rows.empty()) return;
    const ArchivedLines copies(files, rows);

    QStringList replaced, copied;
    for (const LineCopy& row : rows) {
        QStringList ofThisLine;
        bool fullerCopy = false;
        for (const LineCopy* copy : copies.of(row)) {
            ofThisLine << copy->rowKey;
            fullerCopy = fullerCopy || copy->printed > row.printed || (copy->numbered && !row.numbered && !numbersCancelled);
        }
        if (fullerCopy) continue;
        replaced << ofThisLine;
        copied << row.rowKey;
    }
    if (!replaced.isEmpty())
        runStatement(writes.query, QStringLiteral("delete from ") + writes.archiveTable + QStringLiteral(" where rowid in (")
                                       + replaced.join(QLatin1Char(',')) + QLatin1Char(')'));
    if (copied.isEmpty()) return;
    const QString columns = sharedColumns(files, true);
    runStatement(writes.query, QStringLiteral("insert into ") + writes.archiveTable + QStringLiteral(" (") + columns
                                   + QStringLiteral(") select ") + columns + QStringLiteral(" from ") + writes.orderTable
                                   + QStringLiteral(" where id in (") + copied.join(QLatin1Char(',')) + QLatin1Char(')'));
}
}  // namespace

QStringList archivedWaitingLines(TADOConnection* archive, TADOConnection* orders)
{
    const QString waiting = QStringLiteral(" where outb=0");
    const std::vector<LineCopy> rows = lineCopies(orders, QStringLiteral("select id") + matchColumns + waiting);
    QStringList held;
    if (rows.empty()) return held;
    // The copies of their order numbers, chosen in the statement: every line may be
    // waiting, and a list of each number would be as long as the order database.
    const ArchiveFiles files{archive, orders, nullptr, nullptr};
    const ArchivedLines copies(files, QStringLiteral("select rowid") + matchColumns + QStringLiteral(" where 订单号 in (select ifnull(订单号,'') from ")
                                          + orderTable(files) + waiting + QLatin1Char(')'));
    for (const LineCopy& row : rows)
        if (!copies.of(row).empty()) held << QString::number(row.id);
    return held;
}

bool hasArchiveCopy(int outb) { return outb == 2 || outb == 3; }

const QString withArchiveCopy = QStringLiteral("outb in (2,3)");

QByteArray archiveAgainWhenChanged(const std::vector<const char*>& columns)
{
    std::vector<std::pair<const char*, QByteArray>> assignments;
    for (const char* column : columns) assignments.emplace_back(column, '?' + QByteArray::number(int(assignments.size()) + 1));
    return archiveAgainWhenChanged(assignments);
}

QByteArray archiveAgainWhenChanged(const std::vector<std::pair<const char*, QByteArray>>& assignments)
{
    QByteArray unchanged;
    for (const auto& [column, value] : assignments) {
        if (qstrcmp(column, "outb") == 0) return {};
        // IS: a NULL the row holds differs from a value written, and equals a NULL.
        unchanged += (unchanged.isEmpty() ? "\"" : " AND \"") + QByteArray(column) + "\" IS (" + value + ')';
    }
    if (unchanged.isEmpty()) return {};
    return "outb=CASE WHEN outb IN (2,3) AND NOT (" + unchanged + ") THEN 1 ELSE outb END";
}

int archiveStateAfterWrite(int outb, bool changed) { return changed && hasArchiveCopy(outb) ? 1 : outb; }

qint64 rowsWaitingForArchive(TADOConnection& orders)
{
    SqlStatement count(orders, sqliteDialect, "SELECT count(*) FROM shou WHERE outb=1");
    count.step();
    return count.integer(0);
}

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
        // A row reprinted while its label is still out waits for the label: should it fail,
        // the row goes back to its earlier print's marks, and a copy taken now would keep
        // the reprint's (a copy printed later than its row is taken as the fuller one).
        const QStringList labelOut = rowsOfOpenReprints(files.orderQuery);
        const QString notWaiting = labelOut.isEmpty() ? QString()
                                                      : QStringLiteral(" and id not in (") + labelOut.join(QLatin1Char(',')) + QLatin1Char(')');
        const QStringList ids = rowIds(orders, QStringLiteral("select id from shou where outb=1") + notWaiting);
        int marked = 0;
        if (!ids.isEmpty()) {
            const QString theseRows = QStringLiteral(" where id in (") + ids.join(QLatin1Char(',')) + QLatin1Char(')');
            QStringList groups;
            for (const QString& tid : rowIds(orders, QStringLiteral("select distinct tid from shou") + theseRows))
                groups << jet::quoteLiteral(tid);
            // The group's lines copied earlier go in again with it: a reprint or a merge
            // changed them too.
            copyLinesToArchive(files, onArchive(files), theseRows + QStringLiteral(" or (") + withArchiveCopy + QStringLiteral(" and tid in (") + groups.join(QLatin1Char(','))
                                          + QStringLiteral(")") + notWaiting + QStringLiteral(")"), false);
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

void renewArchiveCopies(const ArchiveFiles& files, const QString& tid)
{
    // Replaced in one transaction: when the new copy cannot be made (the order file
    // locked or out of reach, a full disk), the old copy stays, and the start-up purge
    // of the order database, which relies on it, loses nothing.
    files.archive->BeginTrans();
    try {
        copyLinesToArchive(files, onArchive(files), QStringLiteral(" where tid=") + jet::quoteLiteral(tid), false);
        files.archive->CommitTrans();
    } catch (...) {
        files.archive->RollbackTrans();
        throw;
    }
}

void renewCopiesOfCancelledNumbers(const ArchiveFiles& files, const QString& tid)
{
    // The archive is written through the order connection, attached to it, so that its
    // copies commit with the order's change: a later transfer could not tell a number
    // cancelled from one a shop report left out, and would keep it.
    const CopyWrites writes{files.orderQuery, QStringLiteral("shou in ") + jet::quoteLiteral(files.archive->DatabaseFile()),
                            QStringLiteral("shou")};
    copyLinesToArchive(files, writes, QStringLiteral(" where tid=") + jet::quoteLiteral(tid), true);
}

int archiveAgain(TADOQuery* orders, const QString& tid)
{
    return runStatement(orders, QStringLiteral("update shou set outb=1 where tid=") + jet::quoteLiteral(tid) + QStringLiteral(" and ")
                                    + withArchiveCopy);
}

int copyShipFlags(const ArchiveFiles& files)
{
    const QStringList ids = rowIds(files.orders, QStringLiteral("select id from shou where outb=3"));
    if (ids.isEmpty()) return 0;
    const QString theseRows = QStringLiteral(" where id in (") + ids.join(QLatin1Char(',')) + QLatin1Char(')');
    const std::vector<LineCopy> rows = lineCopies(files.orders, QStringLiteral("select id") + lineColumns + theseRows);
    TADOQuery shipped;
    shipped.SetConnection(files.orders);
    shipped.SQL()->Add(QStringLiteral("select id,已发货,sendtime from shou") + theseRows);
    shipped.Open();

    TADOQuery* archive = files.archiveQuery;
    TADOConnection* archiveFile = files.archive;
    archiveFile->BeginTrans();
    try {
        // Only the copies of the lines shipped: another part of the same order, shipped
        // apart or not at all, keeps what its own copy says.
        const ArchivedLines copies(files, rows);
        for (; !shipped.Eof(); shipped.Next()) {
            const qint64 id = shipped.FieldByName(QStringLiteral("id"))->AsString().toLongLong();
            const auto row = std::find_if(rows.begin(), rows.end(), [&](const LineCopy& r) { return r.id == id; });
            if (row == rows.end()) continue;
            QStringList ofThisLine;
            for (const LineCopy* copy : copies.of(*row)) ofThisLine << copy->rowKey;
            if (ofThisLine.isEmpty()) continue;
            archive->Close();
            archive->SQL()->Clear();
            // The row's own flag and time: an order the shop refused to mark shipped is
            // not shipped in the history either.
            archive->SQL()->Add(QStringLiteral("update shou set 已发货=:shipped,sendtime=:sendt where rowid in (")
                                + ofThisLine.join(QLatin1Char(',')) + QLatin1Char(')'));
            archive->Parameters()->ParamByName(QStringLiteral("shipped"))
                ->SetValue(shipped.FieldByName(QStringLiteral("已发货"))->AsBoolean() ? -1 : 0);
            TField* sent = shipped.FieldByName(QStringLiteral("sendtime"));
            TParameter* sendt = archive->Parameters()->ParamByName(QStringLiteral("sendt"));
            if (sent->IsNull()) sendt->Clear();
            else sendt->SetValue(sent->AsDateTime());
            archive->ExecSQL();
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
    const QString columns = sharedColumns(files, false);
    if (!rowIds(files.orders, QStringLiteral("select tid from shou") + group).isEmpty()) {
        // Still worked on here: the group's lines the order database forgot meanwhile
        // (purged after the retention) go back beside it, since this move takes the
        // whole group out of the archive.
        const ArchivedLines copies(files, QStringLiteral("select rowid") + lineColumns + group);
        const std::vector<LineCopy> rows =
            copies.all().empty() ? std::vector<LineCopy>()
                                 : lineCopies(files.orders, QStringLiteral("select id") + lineColumns + QStringLiteral(" where 订单号 in ")
                                                                + quotedOrderNumbers(copies.all()));
        QSet<QString> held;
        for (const LineCopy& row : rows)
            for (const LineCopy* copy : copies.of(row)) held.insert(copy->rowKey);
        QStringList forgotten;
        for (const LineCopy& copy : copies.all())
            if (!held.contains(copy.rowKey)) forgotten << copy.rowKey;
        if (!forgotten.isEmpty())
            runStatement(files.archiveQuery, QStringLiteral("insert into ") + orderTable(files) + QStringLiteral(" (") + columns
                                                 + QStringLiteral(") select ") + columns + QStringLiteral(" from shou where rowid in (")
                                                 + forgotten.join(QLatin1Char(',')) + QLatin1Char(')'));
        // Copied rows leave the archive with this move, so they wait for the next
        // transfer instead of being purged uncopied.
        runStatement(files.orderQuery, QStringLiteral("update shou set outb=1") + group + QStringLiteral(" and ") + withArchiveCopy);
        return false;
    }
    runStatement(files.archiveQuery, QStringLiteral("insert into ") + orderTable(files) + QStringLiteral(" (") + columns
                                         + QStringLiteral(") select ") + columns + QStringLiteral(" from shou") + group);
    runStatement(files.orderQuery, QStringLiteral("update shou set outb=1") + group);
    return true;
}
