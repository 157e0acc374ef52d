#include "PdfPageCount.h"
#include <cctype>

int pdfPageCount(const QByteArray& pdf)
{
    if (!pdf.startsWith("%PDF-")) return 0;
    // A page object says "/Type /Page"; the nodes of the page tree say "/Type /Pages".
    int pages = 0;
    for (qsizetype at = pdf.indexOf("/Type"); at >= 0; at = pdf.indexOf("/Type", at + 1)) {
        qsizetype p = at + 5;
        while (p < pdf.size() && std::isspace(static_cast<unsigned char>(pdf[p]))) ++p;
        if (pdf.mid(p, 5) != "/Page") continue;
        p += 5;
        if (p < pdf.size() && std::isalnum(static_cast<unsigned char>(pdf[p]))) continue;
        ++pages;
    }
    return pages;
}
