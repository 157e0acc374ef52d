/*
 * Moves one template's printer settings between an INI section and ReportSettings. An unset value
 * is written as empty text, and empty text does not parse as a number, so it comes back unset
 * rather than as zero. write() calls writePrinter() first and then adds the switches and page
 * keys, which is why the printer and offsets can also be stored alone. page() gives out a page's
 * set-up only while autoLoad is on.
 */
#include "ReportSettings.h"
#include "IniFiles.h"

namespace {
const QString PrinterName = QStringLiteral("PrinterName");
const QString OffsetTop = QStringLiteral("mmPrintOffsetTop");
const QString OffsetLeft = QStringLiteral("mmPrintOffsetLeft");
const QString AutoLoad = QStringLiteral("AutoLoadSetting");
const QString Taoda = QStringLiteral("taoda");
const QString ColorPrint = QStringLiteral("ColorPrint");
const QString DoublePass = QStringLiteral("DoublePass");
const QString PageCount = QStringLiteral("PageCount");

QString pageKey(size_t n, const char* what) { return QStringLiteral("Page_%1_%2").arg(n).arg(QLatin1String(what)); }

// A missing key, an empty value, text that is no number and a number too large for int all come
// back as nullopt; "0" comes back as a real zero.
std::optional<int> readNumber(const TIniFile& ini, const QString& section, const QString& key)
{
    bool ok = false;
    const int value = ini.ReadString(section, key, QString()).trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<bool> readSwitch(const TIniFile& ini, const QString& section, const QString& key)
{
    // Any number but zero counts as on; an unset value stays unset, so the template's own choice
    // still applies.
    const auto value = readNumber(ini, section, key);
    return value ? std::optional<bool>(*value != 0) : std::nullopt;
}

QString text(const std::optional<int>& value) { return value ? QString::number(*value) : QString(); }
QString text(const std::optional<bool>& value) { return value ? QString::number(int(*value)) : QString(); }
}

const PageSettings* ReportSettings::page(size_t index) const
{
    // The pointer leads into `pages`, so it is good only until that vector changes or the settings
    // are destroyed.
    return autoLoad && index < pages.size() ? &pages[index] : nullptr;
}

ReportSettings ReportSettings::read(const QString& iniPath, const QString& section, int templatePages)
{
    const TIniFile ini(iniPath);
    ReportSettings s;
    s.printerName = ini.ReadString(section, PrinterName, QString());
    s.offsetTop = ini.ReadInteger(section, OffsetTop, 0);
    s.offsetLeft = ini.ReadInteger(section, OffsetLeft, 0);
    // Without a readable value the set-up is applied, as with the struct's own default.
    s.autoLoad = readNumber(ini, section, AutoLoad).value_or(1) != 0;
    s.taoda = readSwitch(ini, section, Taoda);
    s.colorPrint = readSwitch(ini, section, ColorPrint);
    s.doublePass = readSwitch(ini, section, DoublePass);
    // Pages 0 up to the smaller of PageCount and the template's last page.
    const int last = std::min(readNumber(ini, section, PageCount).value_or(-1), templatePages - 1);
    // `last` is included: a PageCount of 2 with a one-page template gives 0, so one page is read.
    // A missing count gives -1 and the loop does not run.
    for (int n = 0; n <= last; ++n) {
        PageSettings p;
        p.marginLeft = readNumber(ini, section, pageKey(n, "LeftMargin"));
        p.marginTop = readNumber(ini, section, pageKey(n, "TopMargin"));
        p.marginRight = readNumber(ini, section, pageKey(n, "RightMargin"));
        p.marginBottom = readNumber(ini, section, pageKey(n, "BottomMargin"));
        p.paperBin = readNumber(ini, section, pageKey(n, "PageBin"));
        s.pages.push_back(p);
    }
    return s;
}

void ReportSettings::writePrinter(const QString& iniPath, const QString& section) const
{
    TIniFile ini(iniPath);
    ini.WriteString(section, PrinterName, printerName);
    ini.WriteInteger(section, OffsetTop, offsetTop);
    ini.WriteInteger(section, OffsetLeft, offsetLeft);
}

void ReportSettings::write(const QString& iniPath, const QString& section) const
{
    // writePrinter's own TIniFile is destroyed on return, before the next line opens the same
    // path.
    writePrinter(iniPath, section);
    TIniFile ini(iniPath);
    ini.WriteInteger(section, AutoLoad, autoLoad ? 1 : 0);
    ini.WriteString(section, Taoda, text(taoda));
    ini.WriteString(section, ColorPrint, text(colorPrint));
    ini.WriteString(section, DoublePass, text(doublePass));
    // No pages is written as -1, not 0, because read() includes the last index and would take 0 as
    // page 0.
    ini.WriteInteger(section, PageCount, pages.empty() ? -1 : int(pages.size()));
    for (size_t n = 0; n < pages.size(); ++n) {
        ini.WriteString(section, pageKey(n, "LeftMargin"), text(pages[n].marginLeft));
        ini.WriteString(section, pageKey(n, "TopMargin"), text(pages[n].marginTop));
        ini.WriteString(section, pageKey(n, "RightMargin"), text(pages[n].marginRight));
        ini.WriteString(section, pageKey(n, "BottomMargin"), text(pages[n].marginBottom));
        ini.WriteString(section, pageKey(n, "PageBin"), text(pages[n].paperBin));
    }
}
