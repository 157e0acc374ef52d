#pragma once
// The order list of an encrypted order file (bookmd.det): GBK text, one record per
// order of 15 fields, each field closed by a comma, each record by CR LF.
#include <QString>
#include <QStringList>
#include <vector>

// Where the program decrypts a file's list to, and writes the list it exports:
// programFolder + "com/bookmd.det".
QString orderListPath(const QString& programFolder);

// The records of a list, each with its 15 fields. A record cut short (fewer than 15
// fields before the end) raises Exception: the list is incomplete.
std::vector<QStringList> readOrderList(const QByteArray& gbkText);

// Imports the list file into shou of the database the connection string names: a
// record whose order number a row of shou holds overwrites that row, any other is
// appended. All records or none are written. Returns the number of records.
int importEncryptedOrders(const QString& listFile, const QString& connectionString, qint64 timeBase);
