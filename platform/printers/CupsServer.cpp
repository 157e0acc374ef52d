#include "CupsServer.h"

namespace {
constexpr int kConnectTimeoutMs = 5000;
// Long enough for a large PDF over a slow network, short enough that a hung
// server does not freeze the program.
constexpr double kReadTimeoutSeconds = 20.0;
}

const Cups& libcups()
{
    static const Cups library;
    return library;
}

CupsConnection connectToCups()
{
    const Cups& cups = libcups();
    // Looked up afresh (CUPS_SERVER, client.conf) on every call, as each lp command
    // does, so a change of print server applies without restarting the program.
    cups.cupsSetServer(nullptr);
    http_t* http = cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC, cups.cupsEncryption(), 1,
                                     kConnectTimeoutMs, nullptr);
    if (http) cups.httpSetTimeout(http, kReadTimeoutSeconds, nullptr, nullptr);
    return CupsConnection(http);
}

QString cupsServerKey()
{
    const Cups& cups = libcups();
    return QString::fromUtf8(cups.cupsServer()) + QLatin1Char(':') + QString::number(cups.ippPort());
}

IppMessage newPrinterRequest(ipp_op_t operation, const QString& printer)
{
    const Cups& cups = libcups();
    IppMessage request(cups.ippNewRequest(operation));
    char uri[HTTP_MAX_URI];
    cups.httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", cups.ippPort(),
                          "/printers/%s", printer.toUtf8().constData());
    cups.ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    cups.ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cups.cupsUser());
    return request;
}

IppMessage sendRequest(http_t* http, IppMessage request)
{
    return IppMessage(libcups().cupsDoRequest(http, request.release(), "/"));
}

bool succeeded(const IppMessage& answer)
{
    return answer && libcups().ippGetStatusCode(answer.get()) <= IPP_STATUS_OK_CONFLICTING;
}
