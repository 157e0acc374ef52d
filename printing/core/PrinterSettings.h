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

// Offsets are stored in 1/10000 cm and shown in centimetres with two decimals.
// The shown text is read as decimal digits, never through a binary fraction, so that
// "0.57" is 5700 and "-0.25" is -2500; digits past the fourth decimal are cut off.
// Anything that is not such a number gives nothing.
std::optional<int> offsetFromText(const QString& centimetres);
QString offsetText(int stored);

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
