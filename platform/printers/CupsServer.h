#pragma once
// One connection to the print server per call, and the requests every call builds.
#include "Library.h"
#include <QString>
#include <cups/cups.h>
#include <memory>

// libcups and what it depends on (TLS, Kerberos, service discovery) are loaded on the
// first call to the print server, not at start.
struct Cups : LoadedLibrary {
    Cups() : LoadedLibrary("libcups.so.2") {}
    TESS_LIBRARY_FUNCTION(cupsAddOption)
    TESS_LIBRARY_FUNCTION(cupsCancelJob2)
    TESS_LIBRARY_FUNCTION(cupsDoRequest)
    TESS_LIBRARY_FUNCTION(cupsEncodeOptions2)
    TESS_LIBRARY_FUNCTION(cupsEncryption)
    TESS_LIBRARY_FUNCTION(cupsFreeOptions)
    TESS_LIBRARY_FUNCTION(cupsGetDefault2)
    TESS_LIBRARY_FUNCTION(cupsGetResponse)
    TESS_LIBRARY_FUNCTION(cupsLastError)
    TESS_LIBRARY_FUNCTION(cupsLastErrorString)
    TESS_LIBRARY_FUNCTION(cupsSendRequest)
    TESS_LIBRARY_FUNCTION(cupsServer)
    TESS_LIBRARY_FUNCTION(cupsSetServer)
    TESS_LIBRARY_FUNCTION(cupsUser)
    TESS_LIBRARY_FUNCTION(cupsWriteRequestData)
    TESS_LIBRARY_FUNCTION(httpAssembleURIf)
    TESS_LIBRARY_FUNCTION(httpClose)
    TESS_LIBRARY_FUNCTION(httpConnect2)
    TESS_LIBRARY_FUNCTION(httpSetTimeout)
    TESS_LIBRARY_FUNCTION(ippAddInteger)
    TESS_LIBRARY_FUNCTION(ippAddString)
    TESS_LIBRARY_FUNCTION(ippAddStrings)
    TESS_LIBRARY_FUNCTION(ippDelete)
    TESS_LIBRARY_FUNCTION(ippFindAttribute)
    TESS_LIBRARY_FUNCTION(ippFindNextAttribute)
    TESS_LIBRARY_FUNCTION(ippFirstAttribute)
    TESS_LIBRARY_FUNCTION(ippGetGroupTag)
    TESS_LIBRARY_FUNCTION(ippGetInteger)
    TESS_LIBRARY_FUNCTION(ippGetName)
    TESS_LIBRARY_FUNCTION(ippGetStatusCode)
    TESS_LIBRARY_FUNCTION(ippGetString)
    TESS_LIBRARY_FUNCTION(ippLength)
    TESS_LIBRARY_FUNCTION(ippNewRequest)
    TESS_LIBRARY_FUNCTION(ippNextAttribute)
    TESS_LIBRARY_FUNCTION(ippPort)
};
const Cups& libcups();

struct HttpCloser {
    void operator()(http_t* http) const { libcups().httpClose(http); }
};
struct IppDeleter {
    void operator()(ipp_t* ipp) const { libcups().ippDelete(ipp); }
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
