/*
 * Reads and writes the settings file behind the print dialog: a section per template, the printer
 * list and the printer speeds. A template's printer name and offsets are written through
 * ReportSettings, but on reading the name is taken straight from the INI file, with the caller's
 * default. Nothing is kept between calls: the file is opened anew for each access.
 */
#include "PrinterSettings.h"
#include "IniFiles.h"
#include "ProgramDir.h"
#include "ReportSettings.h"

QString printerSettingsPath() { return exeDir() + QStringLiteral("rm.dba"); }
QString templateSection(const QString& id) { return id + QStringLiteral(".rmf"); }

TemplatePrinter readTemplatePrinter(const QString& section, const QString& defaultPrinter)
{
    const ReportSettings s = ReportSettings::read(printerSettingsPath(), section, 0);
    const TIniFile ini(printerSettingsPath());
    TemplatePrinter p;
    // An empty value is the engine's "leave it"; only an absent key means the default.
    p.printerName = ini.ReadString(section, QStringLiteral("PrinterName"), defaultPrinter);
    p.offsetTop = s.offsetTop;
    p.offsetLeft = s.offsetLeft;
    return p;
}

void writeTemplatePrinter(const QString& section, const TemplatePrinter& p, std::optional<int> logo)
{
    ReportSettings s;
    s.printerName = p.printerName;
    s.offsetTop = p.offsetTop;
    s.offsetLeft = p.offsetLeft;
    s.writePrinter(printerSettingsPath(), section);
    // A logo of 0 is written too: the optional is tested here, not the number in it.
    if (logo) TIniFile(printerSettingsPath()).WriteInteger(section, QStringLiteral("logo"), *logo);
}

void writePrinterList(const QString& defaultPrinter, const QStringList& printers)
{
    TIniFile ini(printerSettingsPath());
    ini.WriteString(QStringLiteral("printer"), QStringLiteral("use"), defaultPrinter);
    ini.WriteString(QStringLiteral("printer"), QStringLiteral("item"), printers.join(u','));
}

QString readPrinterSpeed(const QString& printer)
{
    // A printer with no entry gives "0.00", not an empty text.
    return TIniFile(printerSettingsPath()).ReadString(QStringLiteral("speed"), printer, QStringLiteral("0.00"));
}

void resetWatermarkMode(const QString& section)
{
    TIniFile(printerSettingsPath()).WriteInteger(section, QStringLiteral("clrbz"), -1);
}
