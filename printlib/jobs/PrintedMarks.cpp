/*
 * Takes a snapshot of the printed marks on an order's rows and later writes it back. The snapshot
 * starts from the current row of the orders dataset and reads a merged order's other rows by
 * query, one helper turning both sources into the same row form. Writing back updates the further
 * rows by id first, then edits the head row through the dataset, found again by its saved key.
 */
#include "PrintedMarks.h"
#include "ADODB.h"
#include "MarkPrinted.h"

namespace {
QString column(bool note) { return note ? QStringLiteral("货单打印") : QStringLiteral("快单打印"); }

PrintedMarks::Row rowOf(TDataSet* rows, bool note)
{
    PrintedMarks::Row row;
    row.id = rows->FieldByName(QStringLiteral("id"))->AsInteger();
    row.printed = rows->FieldByName(column(note))->AsBoolean();
    // A null outb stays an empty optional instead of 0, so that restore can write null back.
    if (const TField* outb = rows->FieldByName(QStringLiteral("outb")); !outb->IsNull()) row.outb = outb->AsInteger();
    const TField* time = rows->FieldByName(QStringLiteral("printime"));
    row.timed = !time->IsNull();
    if (row.timed) row.printime = time->AsDateTime();
    return row;
}
}

PrintedMarks PrintedMarks::of(TADOQuery* orders, TADOQuery* statements, bool note)
{
    PrintedMarks marks;
    marks.rowKey = orders->rowKey();
    marks.note = note;
    marks.gid = orders->FieldByName(QStringLiteral("gid"))->AsInteger();
    marks.head = rowOf(orders, note);
    if (orders->FieldByName(QStringLiteral("ordercount"))->AsInteger() <= 1) return marks;
    statements->Close();
    // Both print columns are selected because rowOf reads whichever one note picks.
    statements->SQL()->SetText(QStringLiteral("select id,快单打印,货单打印,outb,printime from shou where ") +
                               mergedRows(orders->FieldByName(QStringLiteral("tid"))->AsString()));
    statements->Open();
    for (; !statements->Eof(); statements->Next()) {
        const Row row = rowOf(statements, note);
        // The head row is already held in head, and restore writes that one through orders.
        if (row.id != marks.head.id) marks.further << row;
    }
    statements->Close();
    return marks;
}

void PrintedMarks::restore(TADOQuery* orders, TADOQuery* statements) const
{
    for (const Row& row : further) {
        statements->Close();
        if (note) {
            statements->SQL()->SetText(QStringLiteral("update shou set 货单打印=%1 where id=%2")
                                           .arg(row.printed ? QStringLiteral("true") : QStringLiteral("false"))
                                           .arg(row.id));
        } else {
            // A missing outb becomes the word null in the statement, while the time is bound. Row
            // 7, unprinted with outb 0, gives 快单打印=false,outb=0 where id=7.
            statements->SQL()->SetText(QStringLiteral("update shou set 快单打印=%1,outb=%2,printime=:printime where id=%3")
                                           .arg(row.printed ? QStringLiteral("true") : QStringLiteral("false"))
                                           .arg(row.outb ? QString::number(*row.outb) : QStringLiteral("null"))
                                           .arg(row.id));
            TParameter* time = statements->Parameters()->ParamByName(QStringLiteral("printime"));
            if (row.timed) time->SetValue(row.printime);
            else time->Clear();
        }
        statements->ExecSQL();
    }
    if (!orders->locateKey(rowKey)) return;
    orders->Edit();
    orders->FieldByName(column(note))->SetAsBoolean(head.printed);
    // For a delivery note only its print column goes back; outb, print time and gid stay as they
    // are.
    if (!note) {
        if (head.outb) orders->FieldByName(QStringLiteral("outb"))->SetAsInteger(*head.outb);
        else orders->FieldByName(QStringLiteral("outb"))->Clear();
        if (head.timed) orders->FieldByName(QStringLiteral("printime"))->SetAsDateTime(head.printime);
        else orders->FieldByName(QStringLiteral("printime"))->Clear();
        orders->FieldByName(QStringLiteral("gid"))->SetAsInteger(gid);
    }
    orders->Post();
}
