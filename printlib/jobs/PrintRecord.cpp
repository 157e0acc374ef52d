#include "PrintRecord.h"
#include "ADODB.h"
#include "DatabaseFailure.h"
#include "Printers.h"
#include <QHash>
#include <QPair>
#include <QSet>
#include <QUuid>
#include <algorithm>
#include <functional>

namespace {
// One row of a recorded print: a row of the order with its marks before.
struct Recorded {
    qint64 id = 0;
    QString key;
    QString server;
    QString printer;
    QList<int> jobs;
    qint64 orderRow = 0;
    QString orderName;
    bool note = false;
    PrintedMarks::Row before;
    QString marked;   // the stored print time the print's marks carry; "" none (yet)
};

const QString kTable = QStringLiteral("printjob");

void run(TADOQuery* statements, const QString& sql)
{
    statements->Close();
    statements->SQL()->SetText(sql);
}

// Runs `read` on the record; false where an older order database lacks the table: the
// file refuses the statement. A held or damaged file, and any other fault, pass on: the
// table is there or not, it cannot be read now, and a reader that took it for missing
// would pass over prints still open.
bool recordRead(const std::function<void()>& read)
{
    try {
        read();
        return true;
    } catch (const DatabaseRefused&) {
        return false;
    }
}

// Older order databases lack the table: the first print that needs it makes it.
void ensureTable(TADOQuery* statements)
{
    const bool there = recordRead([statements] {
        run(statements, QStringLiteral("select count(*) from ") + kTable);
        statements->Open();
        statements->Close();
    });
    if (there) return;
    run(statements, QStringLiteral("CREATE TABLE printjob (id autoincrement(1,1) primary key,printkey varchar(50),"
                                   "server varchar(255),printer varchar(255),jobs varchar(255),orderid int,headid int,"
                                   "ordername varchar(255),note TinyInt,printed TinyInt,outb int,printime varchar(20),"
                                   "marked varchar(20))"));
    statements->ExecSQL();
}

QString stored(TDateTime time) { return DateTimeToStoredText(time); }

QString flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

QList<Recorded> readRecords(TADOQuery* statements)
{
    QList<Recorded> records;
    run(statements, QStringLiteral("select id,printkey,server,printer,jobs,orderid,ordername,note,printed,outb,printime,marked "
                                   "from printjob order by id"));
    statements->Open();
    auto text = [statements](const char* column) { return statements->FieldByName(QString::fromLatin1(column))->AsString(); };
    for (; !statements->Eof(); statements->Next()) {
        Recorded r;
        r.id = statements->FieldByName(QStringLiteral("id"))->AsInteger();
        r.key = text("printkey");
        r.server = text("server");
        r.printer = text("printer");
        for (const QString& id : text("jobs").split(QLatin1Char(' '), Qt::SkipEmptyParts)) r.jobs << id.toInt();
        r.orderRow = statements->FieldByName(QStringLiteral("orderid"))->AsInteger();
        r.orderName = text("ordername");
        r.note = statements->FieldByName(QStringLiteral("note"))->AsInteger() != 0;
        r.before.id = r.orderRow;
        r.before.printed = statements->FieldByName(QStringLiteral("printed"))->AsInteger() != 0;
        if (const TField* outb = statements->FieldByName(QStringLiteral("outb")); !outb->IsNull()) r.before.outb = outb->AsInteger();
        const QString printime = text("printime");
        r.before.timed = !printime.isEmpty();
        if (r.before.timed) r.before.printime = StrToDateTime(printime);
        r.marked = text("marked");
        records << r;
    }
    statements->Close();
    return records;
}

bool anyEnd(const QHash<int, JobEnd>& ends, JobEnd end)
{
    return std::any_of(ends.begin(), ends.end(), [end](JobEnd e) { return e == end; });
}

// How a row of a failed print ended: as it was (the print never marked it, or marks came
// since), back to waiting, back to an earlier print's marks, or archived with its marks.
enum class RowEnd { Untouched, Waiting, Earlier, Archived };

// A later print of the same row, marked since, found the marks this print set and
// recorded them as its marks before: it now sets the row back to this print's marks
// before, should it fail too. Whether there was one.
bool handOn(TADOQuery* statements, const Recorded& r, QList<Recorded>& records)
{
    const auto later = std::find_if(records.begin(), records.end(), [&](const Recorded& o) {
        return o.id > r.id && o.orderRow == r.orderRow && o.note == r.note && !o.marked.isEmpty();
    });
    if (later == records.end()) return false;
    run(statements, QStringLiteral("update printjob set printed=:printed,outb=:outb,printime=:printime where id=:id"));
    TParameters* p = statements->Parameters();
    p->ParamByName(QStringLiteral("printed"))->SetValue(r.before.printed ? 1 : 0);
    if (r.before.outb) p->ParamByName(QStringLiteral("outb"))->SetValue(*r.before.outb);
    else p->ParamByName(QStringLiteral("outb"))->Clear();
    if (r.before.timed) p->ParamByName(QStringLiteral("printime"))->SetValue(stored(r.before.printime));
    else p->ParamByName(QStringLiteral("printime"))->Clear();
    p->ParamByName(QStringLiteral("id"))->SetValue(later->id);
    statements->ExecSQL();
    later->before.printed = r.before.printed;
    later->before.outb = r.before.outb;
    later->before.timed = r.before.timed;
    later->before.printime = r.before.printime;
    return true;
}

// Sets the row of a failed print back to its marks before, only where it still carries
// the marks this print set: a later print's marks, or the seller's own change, are not
// undone. A row archived since (outb 2 or 3, or purged into the history) keeps its
// marks: its history copy says printed, and the earlier copy that copy replaced is
// gone, so setting the row back would leave the two files at odds.
RowEnd setBack(TADOQuery* statements, const Recorded& r, QList<Recorded>& records)
{
    const RowEnd back = r.before.printed ? RowEnd::Earlier : RowEnd::Waiting;
    if (r.marked.isEmpty()) return RowEnd::Untouched;   // the caller never marked it
    if (handOn(statements, r, records)) return RowEnd::Untouched;
    if (r.note) {
        run(statements, QStringLiteral("update shou set 货单打印=%1 where id=%2 and 货单打印=true")
                            .arg(flag(r.before.printed))
                            .arg(r.orderRow));
        return statements->ExecSQL() > 0 ? back : RowEnd::Untouched;
    }
    // The outb this print left: a waiting row became printed, a later state stayed. The
    // print's own marks are what is undone: a row the print found archived may have moved
    // on since (a change it waits to copy, a ship), and keeps that state; only the print's
    // step from waiting to printed goes back, where the row has not been archived since.
    const int left = r.before.outb.value_or(0) == 0 ? 1 : *r.before.outb;
    run(statements, QStringLiteral("update shou set 快单打印=%1,outb=CASE WHEN outb=%4 THEN %2 ELSE outb END,printime=:printime "
                                   "where id=%3 and 快单打印=true and printime=:marked and (outb=%4 or %4 in (2,3))")
                        .arg(flag(r.before.printed))
                        .arg(r.before.outb ? QString::number(*r.before.outb) : QStringLiteral("null"))
                        .arg(r.orderRow)
                        .arg(left));
    TParameter* time = statements->Parameters()->ParamByName(QStringLiteral("printime"));
    if (r.before.timed) time->SetValue(r.before.printime);
    else time->Clear();
    statements->Parameters()->ParamByName(QStringLiteral("marked"))->SetValue(r.marked);
    if (statements->ExecSQL() > 0) return back;
    run(statements, QStringLiteral("select count(*) as n from shou where id=%1").arg(r.orderRow));
    statements->Open();
    const bool gone = statements->FieldByName(QStringLiteral("n"))->AsInteger() == 0;
    statements->Close();
    if (gone) return RowEnd::Archived;
    run(statements, QStringLiteral("select count(*) as n from shou where id=%1 and 快单打印=true and printime=:marked and outb in (2,3)")
                        .arg(r.orderRow));
    statements->Parameters()->ParamByName(QStringLiteral("marked"))->SetValue(r.marked);
    statements->Open();
    const bool archived = statements->FieldByName(QStringLiteral("n"))->AsInteger() > 0;
    statements->Close();
    return archived ? RowEnd::Archived : RowEnd::Untouched;
}
}  // namespace

QString recordPrint(TADOQuery* statements, const SentPrint& print, std::optional<TDateTime> marked)
{
    ensureTable(statements);
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QStringList jobs;
    for (int id : print.jobs) jobs << QString::number(id);
    QList<PrintedMarks::Row> rows{print.before.head};
    rows << print.before.further;
    for (const PrintedMarks::Row& row : rows) {
        run(statements, QStringLiteral("insert into printjob (printkey,server,printer,jobs,orderid,headid,ordername,note,"
                                       "printed,outb,printime,marked) values (:key,:server,:printer,:jobs,:orderid,:headid,"
                                       ":ordername,:note,:printed,:outb,:printime,:marked)"));
        TParameters* p = statements->Parameters();
        p->ParamByName(QStringLiteral("key"))->SetValue(key);
        p->ParamByName(QStringLiteral("server"))->SetValue(printServerId());
        p->ParamByName(QStringLiteral("printer"))->SetValue(print.printer);
        p->ParamByName(QStringLiteral("jobs"))->SetValue(jobs.join(QLatin1Char(' ')));
        p->ParamByName(QStringLiteral("orderid"))->SetValue(row.id);
        p->ParamByName(QStringLiteral("headid"))->SetValue(print.before.head.id);
        p->ParamByName(QStringLiteral("ordername"))->SetValue(print.orderName);
        p->ParamByName(QStringLiteral("note"))->SetValue(print.before.note ? 1 : 0);
        p->ParamByName(QStringLiteral("printed"))->SetValue(row.printed ? 1 : 0);
        if (row.outb) p->ParamByName(QStringLiteral("outb"))->SetValue(*row.outb);
        if (row.timed) p->ParamByName(QStringLiteral("printime"))->SetValue(stored(row.printime));
        if (marked) p->ParamByName(QStringLiteral("marked"))->SetValue(stored(*marked));
        statements->ExecSQL();
    }
    return key;
}

void dropPrint(TADOQuery* statements, const QString& key)
{
    run(statements, QStringLiteral("delete from printjob where printkey=:key"));
    statements->Parameters()->ParamByName(QStringLiteral("key"))->SetValue(key);
    statements->ExecSQL();
}

void stampCallerMarks(TADOQuery* statements, qint64 headId, bool note, TDateTime when)
{
    // The print the library recorded in the call that just returned: the newest of the
    // order's head row, each of its rows. An older one whose caller never marked (killed
    // between the two) made no marks to look for. No table: the library recorded nothing.
    QString key;
    recordRead([&] {
        run(statements, QStringLiteral("select printkey from printjob where headid=:head and note=:note order by id desc"));
        statements->Parameters()->ParamByName(QStringLiteral("head"))->SetValue(headId);
        statements->Parameters()->ParamByName(QStringLiteral("note"))->SetValue(note ? 1 : 0);
        statements->Open();
        if (!statements->Eof()) key = statements->FieldByName(QStringLiteral("printkey"))->AsString();
        statements->Close();
    });
    if (key.isEmpty()) return;
    run(statements, QStringLiteral("update printjob set marked=:marked where printkey=:key"));
    statements->Parameters()->ParamByName(QStringLiteral("marked"))->SetValue(stored(when));
    statements->Parameters()->ParamByName(QStringLiteral("key"))->SetValue(key);
    statements->ExecSQL();
}

QStringList rowsOfOpenReprints(TADOQuery* statements)
{
    QStringList rows;
    recordRead([&] {   // no table: nothing was ever recorded
        run(statements, QStringLiteral("select distinct orderid from printjob where note=0 and printed<>0 and marked<>''"));
        statements->Open();
        for (; !statements->Eof(); statements->Next()) rows << statements->FieldByName(QStringLiteral("orderid"))->AsString();
        statements->Close();
    });
    return rows;
}

SettledPrints settlePrints(TADOQuery* statements)
{
    SettledPrints settled;
    QList<Recorded> records;
    // No table: nothing was ever recorded.
    if (!recordRead([&] { records = readRecords(statements); }) || records.isEmpty()) return settled;
    const QString server = printServerId();
    QList<QString> keys;
    QHash<QString, QList<qsizetype>> prints;   // each print's rows in `records`
    for (qsizetype i = 0; i < records.size(); ++i) {
        const Recorded& r = records[i];
        if (r.server != server) continue;   // another machine's print server: its own program settles it
        if (!prints.contains(r.key)) keys << r.key;
        prints[r.key] << i;
    }
    // What each print's jobs did, asked of the print server before the file is written:
    // no lock is held while it answers.
    QList<QPair<QString, QHash<int, JobEnd>>> ended;
    for (const QString& key : keys) {
        // Once the print server left one print unanswered, the others wait for the next
        // round rather than each holding the caller up to the time-out again.
        if (settled.unanswered) {
            settled.open = true;
            continue;
        }
        const Recorded& head = records[prints[key].first()];
        const QHash<int, JobEnd> ends = jobEnds(head.printer, head.jobs);
        auto any = [&ends](JobEnd end) { return anyEnd(ends, end); };
        if (!any(JobEnd::Failed) && (any(JobEnd::Unanswered) || any(JobEnd::Open))) {
            settled.open = true;
            settled.unanswered = settled.unanswered || any(JobEnd::Unanswered);
            continue;
        }
        ended.append({key, ends});
    }
    if (ended.isEmpty()) return settled;
    // The rows set back and the records dropped go together: a hold, damage or kill
    // between the two would leave a record whose order no longer carries its marks,
    // and its failed label would never be named.
    TADOConnection* database = statements->Connection();
    database->BeginTrans();
    try {
        for (const auto& [key, ends] : ended) {
            const QList<qsizetype>& rows = prints[key];
            const Recorded head = records[rows.first()];
            auto any = [&ends](JobEnd end) { return anyEnd(ends, end); };
            if (any(JobEnd::Failed)) {
                // Named where its marks went or stay: an order printed again since needs no word.
                QSet<RowEnd> rowEnds;
                for (qsizetype i : rows) rowEnds << setBack(statements, records[i], records);
                if (rowEnds.contains(RowEnd::Waiting)) settled.failed << head.orderName;
                else if (rowEnds.contains(RowEnd::Archived) ||
                         (rowEnds.contains(RowEnd::Earlier) && !rowEnds.contains(RowEnd::Untouched)))
                    settled.kept << head.orderName;
            } else if (any(JobEnd::Forgotten)) {
                settled.unsure << head.orderName;
            }
            dropPrint(statements, key);
        }
        database->CommitTrans();
    } catch (...) {
        database->RollbackTrans();
        throw;
    }
    settled.ended = true;
    return settled;
}

QString failedPrintsText(const QStringList& names)
{
    return QStringLiteral("打印机中止或取消了订单%1的打印任务，它们没有打印出来。").arg(names.join(QStringLiteral("、")));
}

QString unsurePrintsText(const QStringList& names)
{
    return QStringLiteral("订单") + names.join(QStringLiteral("、")) + QStringLiteral("可能已打印，请核对。");
}

QString SettledPrints::message() const
{
    QStringList lines;
    if (!failed.isEmpty())
        lines << failedPrintsText(failed) << QStringLiteral("这些订单已恢复为未打印，可以再次打印。");
    if (!kept.isEmpty())
        lines << failedPrintsText(kept) << QStringLiteral("这些订单此前已打印或已转入历史记录，仍标为已打印，请核对是否需要重新打印。");
    if (!unsure.isEmpty()) lines << unsurePrintsText(unsure);
    return lines.join(QLatin1Char('\n'));
}
