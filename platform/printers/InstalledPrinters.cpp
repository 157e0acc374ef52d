/*
 * Answers which printers the server lists and which of them a name stands for, over a fresh
 * connection for each question.
 */
#include "CupsServer.h"
#include "Printers.h"

QStringList installedPrinters()
{
    const Cups& cups = libcups();
    QStringList names;
    CupsConnection http = connectToCups();
    if (!http) return names;
    IppMessage request(cups.ippNewRequest(IPP_OP_CUPS_GET_PRINTERS));
    cups.ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
    IppMessage answer = sendRequest(http.get(), std::move(request));
    // A refused or unanswered request looks the same to the caller as a server without printers:
    // an empty list.
    if (!succeeded(answer)) return names;
    for (ipp_attribute_t* a = cups.ippFindAttribute(answer.get(), "printer-name", IPP_TAG_NAME); a;
         a = cups.ippFindNextAttribute(answer.get(), "printer-name", IPP_TAG_NAME))
        names << QString::fromUtf8(cups.ippGetString(a, 0, nullptr));
    return names;
}

QString defaultPrinter()
{
    CupsConnection http = connectToCups();
    if (!http) return {};
    return QString::fromUtf8(libcups().cupsGetDefault2(http.get()));
}

QString resolvePrinter(const QString& name)
{
    // Without a readable list even an installed name fails this test and falls through to
    // defaultPrinter().
    if (name != QStringLiteral("默认打印机") && installedPrinters().contains(name)) return name;
    return defaultPrinter();
}
