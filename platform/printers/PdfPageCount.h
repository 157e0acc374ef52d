#pragma once
#include <QByteArray>

// Pages of a PDF whose page objects lie open in the file, as the report engine
// writes them; 0 when they cannot be counted (compressed object streams, not a PDF).
int pdfPageCount(const QByteArray& pdf);
