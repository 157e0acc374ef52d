#pragma once
// The texts of a number answer as the request steps read them, and what an answer
// writes into the order row.
#include "NumberAnswer.h"
#include <QByteArray>
#include <QString>

class TDataSet;

// The answer of KDNiao without its blanks and backslashes, as it is read.
QByteArray squeezedKdnAnswer(const QString& answer);

// Writes the present values of the marks into the order row (in edit): the routing
// columns, and the number only for an order of one parcel (重量 below 2).
void writeMarks(TDataSet* order, const WaybillMarks& marks);

// The number as the order's 快递单号 when it is one parcel; 快递 the template tab's name.
void writeNumber(TDataSet* order, const QByteArray& number, const QString& carrierName);

// Leading blanks and control characters off.
QByteArray withoutLeadingBlanks(const QByteArray& answer);

// Whether the answer holds the words, in GBK or in UTF-8.
bool answerSays(const QByteArray& answer, const QString& words);
