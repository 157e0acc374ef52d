/*
 * Takes a snapshot of an order's marks from the current row and writes it back later. The row
 * itself is restored through the order set, then a merged order's rows by update statements that
 * select on tid.
 */
#include "PrintedMarks.h"
#include "ADODB.h"
#include "JetSql.h"

namespace {
QString column(bool note) { return note ? QStringLiteral("货单打印") : QStringLiteral("快单打印"); }
}

PrintedMarks PrintedMarks::of(TADOQuery* orders, bool note)
{
    PrintedMarks marks;
    marks.rowKey = orders->rowKey();
    marks.tid = orders->FieldByName(QStringLiteral("tid"))->AsString();
    marks.merged = orders->FieldByName(QStringLiteral("ordercount"))->AsInteger() > 1;
    marks.note = note;
    marks.printed = orders->FieldByName(column(note))->AsBoolean();
    marks.outb = orders->FieldByName(QStringLiteral("outb"))->AsInteger();
    marks.printime = orders->FieldByName(QStringLiteral("printime"))->AsString();
    marks.gid = orders->FieldByName(QStringLiteral("gid"))->AsInteger();
    return marks;
}

void PrintedMarks::restore(TADOQuery* orders, TADOQuery* statements) const
{
    // If the key is no longer in the set, nothing is restored, the merged rows included.
    if (!orders->locateKey(rowKey)) return;
    orders->Edit();
    orders->FieldByName(column(note))->SetAsBoolean(printed);
    // A delivery note changes only its own column, so the waybill's marks stay as they are.
    if (!note) {
        orders->FieldByName(QStringLiteral("outb"))->SetAsInteger(outb);
        orders->FieldByName(QStringLiteral("printime"))->SetAsString(printime);
        orders->FieldByName(QStringLiteral("gid"))->SetAsInteger(gid);
    }
    orders->Post();
    if (!merged) return;
    const QString was = printed ? QStringLiteral("true") : QStringLiteral("false");
    const QString where = QStringLiteral(" where tid=") + jet::quoteLiteral(tid);
    statements->Close();
    if (note) {
        statements->SQL()->SetText(QStringLiteral("update shou set 货单打印=") + was + where);
        statements->ExecSQL();
        return;
    }
    // An empty saved time means the column held none, so null is written rather than an empty
    // literal.
    statements->SQL()->SetText(QStringLiteral("update shou set 快单打印=") + was + QStringLiteral(",printime=") +
                               (printime.isEmpty() ? QStringLiteral("null") : jet::quoteLiteral(printime)) + where);
    statements->ExecSQL();
    // Only rows at 1 go back to 0: with rows at 1 and 2, the second keeps its 2. A saved outb
    // other than 0 leaves the other rows alone.
    if (outb == 0) {
        statements->SQL()->SetText(QStringLiteral("update shou set outb=0 where outb=1 and tid=") + jet::quoteLiteral(tid));
        statements->ExecSQL();
    }
}
