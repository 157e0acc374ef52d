#pragma once
// PDFs for the print tests, and what a printed PDF holds, as poppler's tools read it.
#include "PrivateCups.h"
#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QImage>
#include <string>
#include <vector>

// pages pages of widthMm x heightMm, page n carrying the word "Mark<n>" at 10 mm, 20 mm.
QByteArray makePdf(int pages, double widthMm, double heightMm);

struct PdfContent {
    QList<QSizeF> pageSizes;   // points, from pdfinfo
    QList<QRectF> words;       // points from the page's top left, from pdftotext
    QString error;             // why the file could not be read
};
PdfContent readPdf(const PrivateCups& cups, const QString& file);

// The PNG images a poppler tool writes for a PDF (its last argument is where they go,
// named `prefix`...), in grey, in the order written.
std::vector<QImage> pdfImages(const QString& tool, QStringList args, const QString& prefix);
// The pages of a PDF rendered at a thermal printer's 203 dpi, grey.
std::vector<QImage> pdfPages(const QString& file);
// The code 128 found on the first page at 203 dpi, empty when none reads.
std::string pdfBarCode(const QString& file);
