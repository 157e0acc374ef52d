#pragma once
// Small templates built in code, a scratch database whose queries serve as the
// report's data sets, and readers of what a prepared page set holds.
#include "ADODB.h"
#include "Report.h"
#include <QTemporaryDir>
#include <memory>

ReportView memoView(const QString& name, int left, int top, int width, int height, const QString& text = {});
ReportView barCodeView(const QString& name, const QString& symbology, int left, int top, int width, int height,
                       const QString& text);
// One 100 x 180 mm page holding `views`.
ReportTemplate onePage(std::vector<ReportView> views);

// The placed copies of the view named `name`, in page order, with their page numbers.
struct Placed {
    int page;
    ReportView view;
};
std::vector<Placed> placed(const std::vector<PreparedPage>& pages, const QString& name);
QStringList placedTexts(const std::vector<PreparedPage>& pages, const QString& name);

// The PDF written into `dir` as t.pdf: its path, empty when it cannot be written.
QString savedPdf(const QTemporaryDir& dir, const QByteArray& pdf);
// The PDF's pages as grey pixels at 100 dpi, as poppler draws them, one after another.
QByteArray pdfPixels(const QByteArray& pdf);

// A SQLite file in a temporary folder opened through the data layer.
class ScratchDb {
public:
    // Runs `schema` (statements separated by ';') on a new file.
    explicit ScratchDb(const QString& schema);
    std::unique_ptr<TADOQuery> query(const QString& sql);
    QString dir() const { return dir_.path() + QLatin1Char('/'); }

private:
    QTemporaryDir dir_;
    std::unique_ptr<TADOConnection> connection_;
};

// Runs a query again with other SQL, as a report event handler does.
void requery(TADOQuery& query, const QString& sql);
