#pragma once
// The one renderer: draws prepared pages on any QPainter (image, PDF, printer
// file, preview), so every output shows the same page.
#include "PreparedPage.h"
#include <QByteArray>
#include <QFont>
#include <QPageSize>

class QPainter;

struct PaintOptions {
    double dpi = 96;               // device pixels per inch of the painter's device
    int dotDpi = 203;              // printer dots per inch: bar codes use whole dots
    bool background = true;        // draw the page background picture
    int offsetLeft = 0;            // micrometres, added to every position
    int offsetTop = 0;
};

// The view's font at its size in points for a device of `deviceDpi` logical dpi
// drawn at `dpi`: "黑体" and "宋体" are the Noto CJK sans and serif faces.
QFont reportFont(const ReportView& view, double dpi, double deviceDpi);
void paintPage(QPainter& painter, const PreparedPage& page, const PaintOptions& options);
// A white image of the page at options.dpi.
QImage pageImage(const PreparedPage& page, const PaintOptions& options);
// A page's size in the PDF: whole points, as the PDF writer keeps them, so up to
// half a point off the template's millimetres.
QPageSize pdfPageSize(const PreparedPage& page);
// The same in micrometres: the paper a printer is asked for, so that it takes the
// page as it is instead of centring it on paper a fraction smaller or larger.
QSize pdfPageSizeUm(const PreparedPage& page);
// The pages as one PDF document with their fonts embedded; `title` names it.
QByteArray pagesPdf(const std::vector<PreparedPage>& pages, const PaintOptions& options, const QString& title);
