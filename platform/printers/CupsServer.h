#pragma once
// One connection to the print server per call, and the requests every call builds.
#include <QString>
#include <cups/cups.h>
#include <memory>

struct HttpCloser {
    void operator()(http_t* http) const { httpClose(http); }
};
struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using CupsConnection = std::unique_ptr<http_t, HttpCloser>;
using IppMessage = std::unique_ptr<ipp_t, IppDeleter>;

// Null when the server cannot be reached within the connect time-out; every later
// read or write on it gives up after a time-out too.
CupsConnection connectToCups();
// Names the server the calls go to, so job ids of different servers never mix.
QString cupsServerKey();
// A request on one printer, with the operation attributes every such request needs.
IppMessage newPrinterRequest(ipp_op_t operation, const QString& printer);
// Sends the request and returns the answer; null when no answer came.
IppMessage sendRequest(http_t* http, IppMessage request);
// The answer carries a successful status.
bool succeeded(const IppMessage& answer);
