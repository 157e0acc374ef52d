#pragma once
// Obtaining a waybill number for the order current in the job's order query: the
// request is composed from the order, the shop's e-waybill account row and the
// template, sent over the template's channel, and the answer's number and routing
// marks are written into the order, which is marked printed. Nothing is written
// unless a number came: a failed request leaves the order as it was. A number the
// order database would not take throws OrderDatabaseStop, naming the number; it stays in
// the journal of numbers, and the next request for the order takes it.
#include "SysUtils.h"
#include <QString>
#include <functional>

class TADOQuery;

struct WaybillJob {
    TADOQuery* orders;       // current row: the order
    TADOQuery* templates;    // current row: the thermal template (name, numbo, typtext1-3)
    TADOQuery* shops;        // the shop list, on the current shop's row (senderRecNo)
    TADOQuery* statements;   // for the updates over a merged order's rows
    TADOQuery* postcodes;    // for the postcode lookup of postal carriers
    int senderRecNo = 0;
    QString relayUrl;        // the shop's waybgeta1.jsp
    std::function<TDateTime()> now;
    std::function<void()> stopBatch;   // a failure pauses a running batch
    std::function<QString()> orderName = [] { return QString(); };   // as the seller knows it
    QString journalFolder;   // where this PC's journal of numbers lies (NumberJournal.h), ending in "/"
};

enum WaybillResult { WaybillFailed = 0, WaybillObtained = 1, WaybillRefunded = 6 };

WaybillResult requestWaybillNumber(const WaybillJob& job);
