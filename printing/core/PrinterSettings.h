#pragma once
// The printer settings file rm.dba (INI), shared with the print library: one section
// per template file (<id>.rmf, A4b.rmf) with its printer, offsets and the look of the
// destination block, [printer] with the installed printers, [speed] read only. The
// report engine reads a template's section itself (ReportSettings).
#include <QString>
#include <QStringList>
#include <optional>

QString printerSettingsPath();
// The section of a template: its id followed by ".rmf".
QString templateSection(const QString& id);

struct TemplatePrinter {
    QString printerName;   // the section's, else `defaultPrinter`
    int offsetTop = 0;
    int offsetLeft = 0;
};
TemplatePrinter readTemplatePrinter(const QString& section, const QString& defaultPrinter);
// The keys the print dialog writes; `logo` (0/1) only when given.
void writeTemplatePrinter(const QString& section, const TemplatePrinter& p, std::optional<int> logo = {});

// [printer] use and item: the default printer and every installed one, comma-joined.
void writePrinterList(const QString& defaultPrinter, const QStringList& printers);
// [speed]: seconds per page of a printer, as text.
QString readPrinterSpeed(const QString& printer);

// clrbz -1: the destination block's look is taken from the template at its next use.
void resetWatermarkMode(const QString& section);
