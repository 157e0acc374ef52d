#include "PrinterSettings.h"
#include "IniFiles.h"
#include "ProgramDir.h"
#include "ReportSettings.h"
#include <QRegularExpression>

QString printerSettingsPath() { return exeDir() + QStringLiteral("rm.dba"); }
QString templateSection(const QString& id) { return id + QStringLiteral(".rmf"); }

std::optional<int> offsetFromText(const QString& centimetres)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?)(\\d{0,6})(?:\\.(\\d*))?\\s*$"));
    const auto m = number.match(centimetres);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty())) return std::nullopt;
    const int whole = m.captured(2).toInt();
    const int fraction = (m.captured(3) + QStringLiteral("0000")).left(4).toInt();
    const int value = whole * 10000 + fraction;
    return m.captured(1) == QStringLiteral("-") ? -value : value;
}

QString offsetText(int stored) { return QString::number(stored * 0.0001, 'f', 2); }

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
    return TIniFile(printerSettingsPath()).ReadString(QStringLiteral("speed"), printer, QStringLiteral("0.00"));
}

void resetWatermarkMode(const QString& section)
{
    TIniFile(printerSettingsPath()).WriteInteger(section, QStringLiteral("clrbz"), -1);
}
