#pragma once
// The money the seller types in the editor for a stored order or parcel (ParcelMoney.h).
#include "ParcelMoney.h"
#include <QSet>
#include <QString>

class TADOConnection;

// Before an order standing on its own is saved: what it brings is what it showed before
// the seller's edit, kept in its own columns, where a download bringing the order again
// compares it. Columns already known are left.
void keepOwnMoney(TADOConnection& db, const QString& tid);

// The orders of `tid` whose own money its rows do not know (a parcel merged before the
// own columns).
QSet<QString> ordersOfUnknownMoney(TADOConnection& db, const QString& tid);

// Before the rows of `tid` are saved: what its orders whose own money its rows do not
// know bring together; none when every order's is known.
std::optional<ParcelAmounts> unknownMoneyBeforeSave(TADOConnection& db, const QString& tid);

// After the rows of `tid` are saved: the total its head row shows is the seller's for
// the orders of those rows, marked on every row, so that it outlives a row written again
// by a download and meets an order joining them later. The money of `unknownOrders`
// (known before the save, not after it) is taken as not known; `unknownMoney` is what
// the unknown orders brought before the save, kept beside the typed total, with the
// orders gone from them `gone`, or where not given those its earlier marks name.
void markTypedTotal(TADOConnection& db, const QString& tid, const QSet<QString>& unknownOrders = {},
                    const std::optional<ParcelAmounts>& unknownMoney = {},
                    const std::optional<GoneOrders>& gone = std::nullopt);
