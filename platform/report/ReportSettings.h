#pragma once
// A template's printer settings in rm.dba (INI; section = the template's file
// name): the printer, the print offsets and the report's own switches and page
// set-up. An empty value means the template's own.
#include <QString>
#include <optional>
#include <vector>

struct PageSettings {
    std::optional<int> marginLeft, marginTop, marginRight, marginBottom, paperBin;
};

struct ReportSettings {
    QString printerName;           // empty: the printer stays as it was
    int offsetTop = 0;             // micrometres, added to every position when printing
    int offsetLeft = 0;
    bool autoLoad = true;          // false: the switches and page set-up below are not applied
    std::optional<bool> taoda;     // true: the page background is left out of print
    std::optional<bool> colorPrint;
    std::optional<bool> doublePass;
    std::vector<PageSettings> pages;

    bool leavesOutBackground() const { return autoLoad && taoda.value_or(false); }
    // The page set-up for page `index` when it applies; nullptr otherwise.
    const PageSettings* page(size_t index) const;

    static ReportSettings read(const QString& iniPath, const QString& section, int templatePages);
    // Raises Exception when the file cannot be written.
    void write(const QString& iniPath, const QString& section) const;
    // Only the printer and the offsets, as the program's print dialogs set them; the
    // report's own switches and page set-up stay as they are.
    void writePrinter(const QString& iniPath, const QString& section) const;
};
