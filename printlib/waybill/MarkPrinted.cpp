/*
 * Writes the printed marks into shou with two updates that share one row condition, built from a
 * tid or from a single id. The caller's query object is reused, so it is closed before its text
 * changes.
 */
#include "MarkPrinted.h"
#include "ADODB.h"
#include "JetSql.h"

namespace {
void markPrinted(TADOQuery* statements, const QString& rows, TDateTime when)
{
    statements->Close();
    statements->SQL()->SetText(QStringLiteral("update shou set 快单打印=true,printime=:star where ") + rows);
    statements->Parameters()->ParamByName(QStringLiteral("star"))->SetValue(when);
    statements->ExecSQL();
    // The condition follows "outb=0 and" without brackets, so one holding a bare "or" would escape
    // the outb test.
    statements->SQL()->SetText(QStringLiteral("update shou set outb=1 where outb=0 and ") + rows);
    statements->ExecSQL();
}
}  // namespace

QString mergedRows(const QString& tid) { return QStringLiteral("tid=") + jet::quoteLiteral(tid); }

void markMergedRowsPrinted(TADOQuery* statements, const QString& tid, TDateTime when)
{
    markPrinted(statements, mergedRows(tid), when);
}

void markRowPrinted(TADOQuery* statements, int id, TDateTime when)
{
    markPrinted(statements, QStringLiteral("id=") + QString::number(id), when);
}
