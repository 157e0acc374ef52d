#pragma once
// A parcel's rows as the database holds them, read as parcel lines (ParcelMoney.h).
#include "ParcelMoney.h"
#include <QString>
#include <QtGlobal>
#include <vector>

class TADOConnection;

struct StoredLine {
    qint64 id = 0;
    bool head = false;   // orderno 1: the row that shows the parcel's amounts
    ParcelLine line;
};

// The rows of `tid` by orderno, their own money settled (settleOwnMoney).
std::vector<StoredLine> storedParcel(TADOConnection& db, const QString& tid);
