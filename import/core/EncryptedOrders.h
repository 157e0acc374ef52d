#pragma once
// The order list of an encrypted order file (bookmd.det): GBK text, one record per
// order of 15 fields, each field closed by a comma, each record by CR LF.
#include <QString>
#include <QStringList>
#include <vector>

// Where the program decrypts a file's list to, and writes the list it exports:
// programFolder + "com/bookmd.det".
QString orderListPath(const QString& programFolder);

// A field of a record as the export writes it: commas become full-width ones and line
// breaks blanks, so that the reader finds the record's fifteen fields on one line; a
// character GBK lacks keeps its GB18030 form, which the reader takes back; and a field
// past the longest the reader takes (RowLimits.h) is cut to it, never inside a
// character, with `cut` set, so that one long address does not cost the outlet the
// whole list.
QByteArray orderListField(const QString& value, bool* cut);

// The records of a list, each with its 15 fields. A record cut short (fewer than 15
// fields before the end) raises Exception: the list is incomplete; so does a record or
// a field past the limits of RowLimits.h, naming its line.
std::vector<QStringList> readOrderList(const QByteArray& gbkText);

// Imports the list file into shou of the database the connection string names: a
// record whose order number a row of shou holds overwrites that row, any other is
// appended; a record without a number is appended under a generated one. All records
// or none are written.
//
// An order stored in a parcel is brought as a download brings it: it stays in the
// parcel where the merge would put it back (merging on, `autoMerge`, and the record's
// recipient the one its row holds for it), else it leaves the parcel as an order of its
// own, keeping its pay time, and the parcel it left needs a merge pass. A printed order
// keeps what PrintedOrder.h says, and its status.
struct EncryptedImport {
    int orders = 0;
    bool parcelsLeft = false;   // a merge pass must settle the parcels orders left
};
EncryptedImport importEncryptedOrders(const QString& listFile, const QString& connectionString, qint64 timeBase,
                                      bool autoMerge);
