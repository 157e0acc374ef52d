#pragma once
// The texts of a number answer as the request steps read them, and what an answer
// writes into the order row.
#include "NumberAnswer.h"
#include <QByteArray>
#include <QString>

class TDataSet;

// Writes the present values of the marks into the order row (in edit): the routing
// columns, and the number only for an order of one parcel (重量 below 2).
void writeMarks(TDataSet* order, const WaybillMarks& marks);

// A number that came (marks.number) into the order row (in edit), 快递 the template
// tab's name. An order of one parcel (orderParcels) takes it as its 快递单号 with the
// routing marks that belong to it (marksOfNewNumber: those of the number it replaces
// go); an order of several keeps its numbers and takes the marks its answer has.
void writeNumber(TDataSet* order, const WaybillMarks& marks, const QString& carrierName);

// Leading blanks and control characters off.
QByteArray withoutLeadingBlanks(const QByteArray& answer);

// Whether the answer holds the words, in GBK or in UTF-8.
bool answerSays(const QByteArray& answer, const QString& words);
