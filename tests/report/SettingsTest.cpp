// rm.dba: a template's printer settings come with it when it loads, change what
// is printed (offsets, background, page set-up) and go back when saved.
#include "IniFiles.h"
#include "ReportFixture.h"
#include "TemplateFile.h"
#include <gtest/gtest.h>

namespace {
// 10 pixels per mm at 254 dpi.
constexpr int Dpi = 254;

// Puts a template and its settings path in a temporary folder. The page has a red background, a
// black block and a blue band, so one pixel tells which of them was drawn there. The folder is
// declared first because both paths are built from it.
struct SettingsFixture {
    QTemporaryDir dir;
    QString ini = dir.filePath(QStringLiteral("rm.dba"));
    QString file = dir.filePath(QStringLiteral("ztd0.rmf"));
    Report report;

    SettingsFixture()
    {
        ReportView block = memoView(QStringLiteral("memo1"), 10000, 10000, 5000, 5000);
        block.fill = Qt::black;
        ReportTemplate t = onePage({block});
        QImage form(10, 18, QImage::Format_RGB32);
        // The image has the proportions of the 100 x 180 mm page.
        form.fill(QColor(255, 0, 0));
        t.pages[0].background = form;
        // The band spans the full page width and is 5 mm high, which makes 50 rows of pixels at
        // 254 dpi.
        t.pages[0].bands.push_back({BandKind::MasterData, 5000, {}, {memoView(QStringLiteral("line"), 0, 0, 100000, 5000)}});
        t.pages[0].bands[0].views[0].fill = Qt::blue;
        // The template's own margin puts the band at rows 400 to 449.
        t.pages[0].marginTop = 40000;
        // Only saved here, not loaded: each test writes its settings first, because they are read
        // when the template loads.
        saveTemplate(file, t);
        report.SetSettingsFile(ini);
    }
    // The section is named after the template file. A value set here takes effect at the next
    // LoadFromFile.
    void set(const QString& key, const QString& value) { TIniFile(ini).WriteString(QStringLiteral("ztd0.rmf"), key, value); }
};
}

TEST(ReportSettings, OffsetsBackgroundAndMarginsApplyToPrintOnly)
{
    SettingsFixture f;
    f.set(QStringLiteral("PrinterName"), QStringLiteral("热敏打印机"));
    f.set(QStringLiteral("mmPrintOffsetTop"), QStringLiteral("2000"));
    f.set(QStringLiteral("mmPrintOffsetLeft"), QStringLiteral("-3000"));
    f.set(QStringLiteral("taoda"), QStringLiteral("1"));
    f.set(QStringLiteral("PageCount"), QStringLiteral("1"));
    // Page keys count from 0, so this overrides the first page's 40 mm margin with 60 mm.
    f.set(QStringLiteral("Page_0_TopMargin"), QStringLiteral("60000"));
    f.report.LoadFromFile(f.file);
    EXPECT_EQ(f.report.PrinterName(), QStringLiteral("热敏打印机"));

    const QImage screen = f.report.RenderImages(Dpi).at(0);
    // The second argument asks for the page as it would go to paper.
    const QImage print = f.report.RenderImages(Dpi, true).at(0);
    // The scanned form shows on screen and is left out of print.
    EXPECT_EQ(screen.pixelColor(5, 5), QColor(255, 0, 0));
    EXPECT_EQ(print.pixelColor(5, 5), QColor(Qt::white));
    // The block at 10 mm moves 3 mm left and 2 mm down on paper only.
    EXPECT_EQ(screen.pixelColor(102, 102), QColor(Qt::black));
    // The block covers pixels 100 to 149 both ways on screen. On paper it moves to columns 70 to
    // 119 and rows 120 to 169, so (102, 102) is now above it and (72, 122) is just inside its
    // corner.
    EXPECT_EQ(print.pixelColor(102, 102), QColor(Qt::white));
    EXPECT_EQ(print.pixelColor(72, 122), QColor(Qt::black));
    // The band starts at the section's top margin, not the template's.
    EXPECT_EQ(screen.pixelColor(500, 605), QColor(Qt::blue));
    // Row 405 would be blue if the template's 40 mm margin still applied.
    EXPECT_EQ(screen.pixelColor(500, 405), QColor(255, 0, 0));
}

TEST(ReportSettings, EmptyValuesAndSwitchedOffLoadingKeepTheTemplatesOwn)
{
    SettingsFixture f;
    // Set before loading, so an empty PrinterName in the file has something to overwrite by
    // mistake.
    f.report.SetPrinterName(QStringLiteral("激光打印机"));
    f.set(QStringLiteral("PrinterName"), QString());
    f.set(QStringLiteral("taoda"), QString());
    f.set(QStringLiteral("PageCount"), QStringLiteral("1"));
    f.set(QStringLiteral("Page_0_TopMargin"), QString());
    f.report.LoadFromFile(f.file);
    EXPECT_EQ(f.report.PrinterName(), QStringLiteral("激光打印机"));   // empty: unchanged
    QImage print = f.report.RenderImages(Dpi, true).at(0);
    EXPECT_EQ(print.pixelColor(5, 5), QColor(255, 0, 0));
    // With no offsets set, the band is found at the template's own 40 mm even in the print image.
    EXPECT_EQ(print.pixelColor(500, 405), QColor(Qt::blue));

    f.set(QStringLiteral("taoda"), QStringLiteral("1"));
    // The switch for the background is now on, but the whole section is to be ignored, so the red
    // form still prints.
    f.set(QStringLiteral("AutoLoadSetting"), QStringLiteral("0"));
    f.report.LoadFromFile(f.file);
    print = f.report.RenderImages(Dpi, true).at(0);
    EXPECT_EQ(print.pixelColor(5, 5), QColor(255, 0, 0));
}

TEST(ReportSettings, SavedSettingsReadBackUnderTheTemplatesSection)
{
    SettingsFixture f;
    f.report.LoadFromFile(f.file);
    // A reference to the report's live settings: SaveSettings writes what is changed through it.
    ReportSettings& s = f.report.Settings();
    s.printerName = QStringLiteral("Office Printer");
    s.offsetTop = -2500;
    s.offsetLeft = 3500;
    s.taoda = true;
    s.colorPrint = false;
    // The top margin is left without a value, to see that "not set" survives the round trip and
    // does not become 0.
    s.pages = {PageSettings{1000, std::nullopt, 3000, 4000, 2}};
    f.report.SaveSettings();

    const TIniFile ini(f.ini);
    const QString section = QStringLiteral("ztd0.rmf");
    EXPECT_EQ(ini.ReadString(section, QStringLiteral("mmPrintOffsetTop"), {}), QStringLiteral("-2500"));
    // The default "x" would come back if the key were absent. An empty result therefore proves
    // that the key was written with an empty value.
    EXPECT_EQ(ini.ReadString(section, QStringLiteral("Page_0_TopMargin"), QStringLiteral("x")), QString());
    EXPECT_EQ(ini.ReadString(section, QStringLiteral("DoublePass"), QStringLiteral("x")), QString());
    const ReportSettings back = ReportSettings::read(f.ini, section, 1);
    EXPECT_EQ(back.printerName, s.printerName);
    EXPECT_EQ(back.offsetTop, -2500);
    EXPECT_EQ(back.offsetLeft, 3500);
    EXPECT_EQ(back.taoda, std::optional<bool>(true));
    EXPECT_EQ(back.colorPrint, std::optional<bool>(false));
    EXPECT_EQ(back.doublePass, std::nullopt);
    ASSERT_EQ(back.pages.size(), 1u);
    EXPECT_EQ(back.pages[0].marginLeft, 1000);
    EXPECT_EQ(back.pages[0].marginTop, std::nullopt);
    EXPECT_EQ(back.pages[0].paperBin, 2);
}
