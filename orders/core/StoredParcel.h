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

// The rows of parcel `tid` by orderno, their own money settled (settleOwnMoney).
std::vector<StoredLine> storedParcel(TADOConnection& db, const QString& tid);

// Shows on the head of parcel `tid` what its rows bring now (parcelTotals), as the merge
// pass weighs a parcel, and keeps on its rows the marks that still hold: for a change of
// a member's money that leaves the parcel's rows where they are.
void showParcelTotals(TADOConnection& db, const QString& tid);
