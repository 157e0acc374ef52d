/*
 * Gathers one column over all rows sharing a tid into a single text. A row without a number adds
 * an empty piece, so readers must split on runs of blanks; no rows give an empty text.
 */
#include "NumbersInFile.h"
#include "ADODB.h"
#include "MarkPrinted.h"
#include <QStringList>

QString orderNumbersInFile(TADOQuery* statements, const QString& tid)
{
    statements->Close();
    statements->SQL()->SetText(QStringLiteral("select 快递单号 from shou where ") + mergedRows(tid));
    statements->Open();
    QStringList numbers;
    for (; !statements->Eof(); statements->Next()) numbers << statements->FieldByName(QStringLiteral("快递单号"))->AsString();
    statements->Close();
    return numbers.join(QLatin1Char(' '));
}
