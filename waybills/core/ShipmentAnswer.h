#pragma once
// What the relay answers to a shipment request.
#include <QByteArray>
#include <QString>
#include <QStringList>

struct ShipmentAnswer {
    bool unauthorised = false;  // "error_" within its first 13 bytes: the shop must authorise again
    QString text;               // the answer without its surrounding white space
    QStringList failedTids;     // the orders the shop did not confirm
};

// The answer is the tids of the orders the shop did not confirm, each followed by ",";
// an empty one confirms all.
ShipmentAnswer readShipmentAnswer(const QByteArray& answer);
