#pragma once
// The report: a loaded template, its dictionary, the data sets it reads, the
// events that let code change views while a page set is prepared, and every
// output (image, PDF, printer, preview), all drawn by one renderer.
//
// A page set is the template's pages filled for the current record of the main
// data set. Preparing it runs, in this order:
//   1. BeforePrint of the first view, before any band is laid out, so a handler
//      may re-query a data set there and its rows print;
//   2. for every view in print order (page views, then the bands top to bottom,
//      a master data band once per record): BeforePrint (except the first view's
//      first time), then the view's properties are read, then AfterPrint.
// Handlers change views in the template itself (by name), so a change made in an
// earlier event (text, width, fill, picture) shows on every later view read, and
// stays until the next event changes it or a template is loaded again.
#include "PdfBackgrounds.h"
#include "PreparedPage.h"
#include "ReportDictionary.h"
#include "ReportSettings.h"
#include "ReportTemplate.h"
#include <QMap>
#include <functional>

class TDataSet;

using ReportViewEvent = std::function<void(ReportView& view)>;

class Report {
public:
    // Loads a template (.rmf). On failure raises Exception with a message for the
    // seller and leaves the report with no template at all, never the one held
    // before. With a settings file set, the template's section is read too.
    void LoadFromFile(const QString& path);
    // Atomic: a failed save raises Exception and leaves the previous file whole.
    void SaveToFile(const QString& path) const;
    // An empty report (no pages); what a failed load leaves.
    void Clear();
    QString FileName() const { return fileName_; }
    bool Loaded() const { return !template_.pages.empty(); }
    ReportTemplate& Template() { return template_; }
    const ReportTemplate& Template() const { return template_; }

    // The view of that name on any page; nullptr (so callers do nothing) when missing.
    ReportView* FindView(const QString& name) { return template_.findView(name); }

    // dict.rmd; the same refusal rules as templates.
    void LoadDictionary(const QString& path) { dictionary_.load(path); }
    ReportDictionary& Dictionary() { return dictionary_; }
    void SetVariable(const QString& name, const QString& value) { dictionary_.setValue(name, value); }
    void SetVariable(const QString& name, int value) { dictionary_.setValue(name, value); }

    // Data sets by alias ("收方", "发货明细", ...). The report never owns them.
    // Bracket expressions read "[alias.field]", or "[field]" from the band's own
    // data set and then from the main data set.
    void AddDataSet(const QString& alias, TDataSet* dataSet);
    void SetMainDataSet(const QString& alias) { mainDataSet_ = alias; }
    TDataSet* DataSet(const QString& alias) const { return dataSets_.value(alias); }
    QStringList DataSetAliases() const { return dataSets_.keys(); }

    ReportViewEvent OnBeforePrint;
    ReportViewEvent OnAfterPrint;

    // rm.dba. Once set, every load reads the template's section (named after its
    // file name); SaveSettings writes it back (page set-up, print dialogs).
    void SetSettingsFile(const QString& iniPath) { settingsFile_ = iniPath; }
    ReportSettings& Settings() { return settings_; }
    void SaveSettings() const;

    // The printer by name: empty leaves it as it was; an unknown name or "默认打印机"
    // prints on the system's default printer.
    void SetPrinterName(const QString& name);
    QString PrinterName() const { return printerName_; }

    // One page set, with its events.
    std::vector<PreparedPage> Prepare();
    // Images of one page set at `dpi` (tests, thumbnails); `forPrint` applies the
    // settings' offsets and background rule as a printer would.
    std::vector<QImage> RenderImages(int dpi, bool forPrint = false);
    // One page set as PDF, drawn as printed (offsets, background rule), fonts embedded.
    QByteArray RenderPdf();
    // PDF of already prepared pages, as printed. The backgrounds are compressed once
    // while the template stays loaded, however many page sets a run prints.
    QByteArray PdfOf(const std::vector<PreparedPage>& pages);
    // One synchronous spool job for one page set on the chosen printer; returns an
    // empty text on success, else a message for the seller. Pages with content that
    // cannot be printed (RefusedContent) are never spooled.
    QString Print() { return Print(Prepare()); }
    // The same for pages already prepared (what the preview shows is what prints).
    QString Print(const std::vector<PreparedPage>& pages) { return Print(pages, ResolvedPrinter()); }
    // The same on exactly this printer, never another one.
    QString Print(const std::vector<PreparedPage>& pages, const QString& printer);
    // The printer the chosen name prints on now; with none to fall back on, the name
    // chosen (or "默认打印机"), so that the seller is told which printer is missing.
    QString ResolvedPrinter() const;
    // The print server's id of the job the last successful Print made.
    int LastJobId() const { return lastJobId_; }
    // Why prepared pages cannot print as they are (a bar code whose data its
    // symbology refuses, which would print an error text in place of the bars),
    // naming the view's data; empty when they can.
    static QString RefusedContent(const std::vector<PreparedPage>& pages);
    // The modal preview window of one page set (zoom, page through, print from it);
    // it comes with the report windows' library.
    void ShowPreview();

private:
    QString fieldText(const QString& expression, TDataSet* bandSet) const;
    QString expand(const QString& text, TDataSet* bandSet) const;

    friend class PageSetBuilder;
    ReportTemplate template_;
    QString fileName_;
    ReportDictionary dictionary_;
    QMap<QString, TDataSet*> dataSets_;
    QString mainDataSet_;
    QString settingsFile_;
    ReportSettings settings_;
    PdfBackgrounds backgrounds_;
    QString printerName_;
    int lastJobId_ = 0;
};
