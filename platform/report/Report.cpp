/*
 * Loads a template together with its settings and turns it into page sets, images and PDF.
 * RenderImages and RenderPdf each call Prepare, so the events run again on every call, while PdfOf
 * draws pages that are already prepared. Expressions are filled in by expand, which asks fieldText
 * for each name; that looks in the dictionary first and then in the data sets. Dictionary, data
 * sets and printer name outlive Clear.
 */
#include "Report.h"
#include "Expressions.h"
#include "PageSetBuilder.h"
#include "ReportPainter.h"
#include "SysUtils.h"
#include "TDataSet.h"
#include "TemplateFile.h"
#include <QFileInfo>

void Report::Clear()
{
    template_ = {};
    fileName_.clear();
    settings_ = {};
    backgrounds_.clear();
}

void Report::LoadFromFile(const QString& path)
{
    // Nothing of the previous template may survive a failed load: a job that goes
    // on after the error must print nothing rather than another carrier's form.
    Clear();
    // The file name is set only after loadTemplate returns, so after a failed load it stays empty
    // and SaveSettings writes nothing.
    template_ = loadTemplate(path);
    fileName_ = path;
    if (!settingsFile_.isEmpty()) {
        settings_ = ReportSettings::read(settingsFile_, QFileInfo(path).fileName(), int(template_.pages.size()));
        SetPrinterName(settings_.printerName);
    }
}

void Report::SaveToFile(const QString& path) const { saveTemplate(path, template_); }

void Report::SaveSettings() const
{
    if (!settingsFile_.isEmpty() && !fileName_.isEmpty()) settings_.write(settingsFile_, QFileInfo(fileName_).fileName());
}

void Report::SetPrinterName(const QString& name)
{
    if (!name.isEmpty()) printerName_ = name;
}

void Report::AddDataSet(const QString& alias, TDataSet* dataSet) { dataSets_.insert(alias, dataSet); }

QString Report::fieldText(const QString& expression, TDataSet* bandSet) const
{
    // A variable wins over a field of the same name, dotted or not.
    if (dictionary_.contains(expression)) return dictionary_.value(expression).toString();
    // No result means the set is missing, closed or lacks the field, and the search goes on; an
    // open set without rows gives an empty text, which ends it.
    auto read = [](TDataSet* set, const QString& field) -> std::optional<QString> {
        if (!set || !set->Active()) return std::nullopt;
        const TField* f = set->FindField(QString(field).remove(QLatin1Char('"')));
        if (!f) return std::nullopt;
        return set->IsEmpty() ? QString() : f->AsString();
    };
    const qsizetype dot = expression.indexOf(QLatin1Char('.'));
    // In "收方.姓名" the part before the first dot is looked up as an alias; if known, only that set
    // is asked, otherwise the whole text is tried as a field name below.
    if (dot > 0 && dataSets_.contains(expression.left(dot))) return read(dataSets_.value(expression.left(dot)), expression.mid(dot + 1)).value_or(QString());
    if (const auto text = read(bandSet, expression)) return *text;
    return read(dataSets_.value(mainDataSet_), expression).value_or(QString());
}

QString Report::expand(const QString& text, TDataSet* bandSet) const
{
    return expandBrackets(text, [&](const QString& name) { return fieldText(name, bandSet); });
}

std::vector<PreparedPage> Report::Prepare() { return PageSetBuilder(*this).run(); }

std::vector<QImage> Report::RenderImages(int dpi, bool forPrint)
{
    PaintOptions options;
    options.dpi = dpi;
    options.dotDpi = dpi;   // an image is a printer of its own: bars at whole pixels
    if (forPrint) {
        options.background = !settings_.leavesOutBackground();
        options.offsetLeft = settings_.offsetLeft;
        options.offsetTop = settings_.offsetTop;
    }
    std::vector<QImage> images;
    for (const PreparedPage& page : Prepare()) images.push_back(pageImage(page, options));
    return images;
}

QByteArray Report::PdfOf(const std::vector<PreparedPage>& pages)
{
    PaintOptions options;
    options.background = !settings_.leavesOutBackground();
    options.offsetLeft = settings_.offsetLeft;
    options.offsetTop = settings_.offsetTop;
    return backgrounds_.pdf(pages, options, QFileInfo(fileName_).completeBaseName());
}

QByteArray Report::RenderPdf() { return PdfOf(Prepare()); }
