#pragma once
// The one renderer: draws prepared pages on any QPainter (image, PDF, printer
// file, preview), so every output shows the same page.
#include "PreparedPage.h"
#include <QByteArray>
#include <QFont>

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
// The pages as one PDF document with their fonts embedded; `title` names it.
QByteArray pagesPdf(const std::vector<PreparedPage>& pages, const PaintOptions& options, const QString& title);
