#include "CupsServer.h"

namespace {
constexpr int kConnectTimeoutMs = 5000;
// Long enough for a large PDF over a slow network, short enough that a hung
// server does not freeze the program.
constexpr double kReadTimeoutSeconds = 20.0;
}

CupsConnection connectToCups()
{
    // Looked up afresh (CUPS_SERVER, client.conf) on every call, as each lp command
    // does, so a change of print server applies without restarting the program.
    cupsSetServer(nullptr);
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                kConnectTimeoutMs, nullptr);
    if (http) httpSetTimeout(http, kReadTimeoutSeconds, nullptr, nullptr);
    return CupsConnection(http);
}

QString cupsServerKey()
{
    return QString::fromUtf8(cupsServer()) + QLatin1Char(':') + QString::number(ippPort());
}

IppMessage newPrinterRequest(ipp_op_t operation, const QString& printer)
{
    IppMessage request(ippNewRequest(operation));
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     printer.toUtf8().constData());
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

IppMessage sendRequest(http_t* http, IppMessage request)
{
    return IppMessage(cupsDoRequest(http, request.release(), "/"));
}

bool succeeded(const IppMessage& answer)
{
    return answer && ippGetStatusCode(answer.get()) <= IPP_STATUS_OK_CONFLICTING;
}
