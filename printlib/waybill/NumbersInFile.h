#pragma once
// The waybill numbers the rows of an order hold in the order database. An order split
// in parts keeps one tid over all of them, each part with its own number: a number is
// the order's when any part shows it, whichever row the request stands on.
#include <QString>

class TADOQuery;

// The 快递单号 of every row of order `tid`, blank-separated; `statements` is left closed.
QString orderNumbersInFile(TADOQuery* statements, const QString& tid);
