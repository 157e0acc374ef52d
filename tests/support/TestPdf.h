#pragma once
// PDFs for the print tests, and what a printed PDF holds, as poppler's tools read it.
#include "PrivateCups.h"
#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>

// pages pages of widthMm x heightMm, page n carrying the word "Mark<n>" at 10 mm, 20 mm.
QByteArray makePdf(int pages, double widthMm, double heightMm);

struct PdfContent {
    QList<QSizeF> pageSizes;   // points, from pdfinfo
    QList<QRectF> words;       // points from the page's top left, from pdftotext
    QString error;             // why the file could not be read
};
PdfContent readPdf(const PrivateCups& cups, const QString& file);
