#include "PrintRecord.h"
#include "ADODB.h"
#include "Printers.h"
#include <QHash>
#include <QUuid>
#include <algorithm>

namespace {
// One row of a recorded print: a row of the order with its marks before.
struct Recorded {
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

// Older order databases lack the table: the first print that needs it makes it.
void ensureTable(TADOQuery* statements)
{
    try {
        run(statements, QStringLiteral("select count(*) from ") + kTable);
        statements->Open();
        statements->Close();
        return;
    } catch (const Exception&) {
    }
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
    run(statements, QStringLiteral("select printkey,server,printer,jobs,orderid,ordername,note,printed,outb,printime,marked "
                                   "from printjob order by id"));
    statements->Open();
    auto text = [statements](const char* column) { return statements->FieldByName(QString::fromLatin1(column))->AsString(); };
    for (; !statements->Eof(); statements->Next()) {
        Recorded r;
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

// Sets the row back to its marks before, only where it still carries the marks this
// print set: a later print's marks, or the seller's own change, are not undone.
// Whether it was set back.
bool setBack(TADOQuery* statements, const Recorded& r)
{
    if (r.marked.isEmpty()) return false;   // the caller never marked it
    if (r.note) {
        run(statements, QStringLiteral("update shou set 货单打印=%1 where id=%2 and 货单打印=true")
                            .arg(flag(r.before.printed))
                            .arg(r.orderRow));
    } else {
        run(statements, QStringLiteral("update shou set 快单打印=%1,outb=%2,printime=:printime where id=%3 and 快单打印=true "
                                       "and printime=:marked")
                            .arg(flag(r.before.printed))
                            .arg(r.before.outb ? QString::number(*r.before.outb) : QStringLiteral("null"))
                            .arg(r.orderRow));
        TParameter* time = statements->Parameters()->ParamByName(QStringLiteral("printime"));
        if (r.before.timed) time->SetValue(r.before.printime);
        else time->Clear();
        statements->Parameters()->ParamByName(QStringLiteral("marked"))->SetValue(r.marked);
    }
    return statements->ExecSQL() > 0;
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

void stampCallerMarks(TADOQuery* statements, qint64 headId, TDateTime when)
{
    try {
        run(statements, QStringLiteral("update printjob set marked=:marked where marked is null and headid=:head"));
        statements->Parameters()->ParamByName(QStringLiteral("marked"))->SetValue(stored(when));
        statements->Parameters()->ParamByName(QStringLiteral("head"))->SetValue(headId);
        statements->ExecSQL();
    } catch (const Exception&) {
        // No table: the print library recorded nothing to stamp.
    }
}

SettledPrints settlePrints(TADOQuery* statements)
{
    SettledPrints settled;
    QList<Recorded> records;
    try {
        records = readRecords(statements);
    } catch (const Exception&) {
        return settled;   // no table: nothing was ever recorded
    }
    if (records.isEmpty()) return settled;
    const QString server = printServerId();
    QList<QString> keys;
    QHash<QString, QList<Recorded>> prints;
    for (const Recorded& r : records) {
        if (r.server != server) continue;   // another machine's print server: its own program settles it
        if (!prints.contains(r.key)) keys << r.key;
        prints[r.key] << r;
    }
    for (const QString& key : keys) {
        const QList<Recorded>& rows = prints[key];
        const Recorded& head = rows.first();
        const QHash<int, JobEnd> ends = jobEnds(head.printer, head.jobs);
        auto any = [&](JobEnd end) { return std::any_of(ends.begin(), ends.end(), [&](JobEnd e) { return e == end; }); };
        if (any(JobEnd::Failed)) {
            // Named only where its marks went: an order printed again since needs no word.
            bool setBackAny = false;
            for (const Recorded& r : rows) setBackAny = setBack(statements, r) || setBackAny;
            if (setBackAny) settled.failed << head.orderName;
        } else if (any(JobEnd::Unanswered) || any(JobEnd::Open)) {
            settled.open = true;
            settled.unanswered = settled.unanswered || any(JobEnd::Unanswered);
            continue;
        } else if (any(JobEnd::Forgotten)) {
            settled.unsure << head.orderName;
        }
        dropPrint(statements, key);
    }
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
    if (!unsure.isEmpty()) lines << unsurePrintsText(unsure);
    return lines.join(QLatin1Char('\n'));
}
