// The template files' helpers and the printer settings file, where no window is needed
// to show the fault.
#include "AppFixture.h"
#include "IniFiles.h"
#include "PrintOffsets.h"
#include "PrinterSettings.h"
#include "TForm1.h"
#include "TemplateFiles.h"

TEST(PrinterSettings, OffsetsAreReadAsDecimalText)
{
    // Offsets are stored in ten-thousandths. 0.57 shows why the text itself is parsed: as a
    // double, 0.57 * 10000 falls just below 5700 and would be cut to 5699. Digits past the fourth
    // decimal are dropped, and exponents are refused.
    const struct {
        const char* shown;
        std::optional<int> stored;
    } cases[] = {
        {"0.57", 5700}, {"0.35", 3500}, {"-0.25", -2500}, {"-0.1", -1000}, {"1.00005", 10000},
        {" 2 ", 20000}, {".5", 5000}, {"99", 990000}, {"abc", std::nullopt}, {"", std::nullopt},
        {"-", std::nullopt}, {"1.2.3", std::nullopt}, {"1e3", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(offsetFromText(c.shown), c.stored) << c.shown;
    for (int stored : {5700, -2500, 0, 3500}) EXPECT_EQ(offsetFromText(offsetText(stored)), stored) << stored;
}

class TemplateFilesTest : public AppTest {};

TEST_F(TemplateFilesTest, PrinterSettingsKeepTheReportEnginesOwnKeys)
{
    // A key the printer settings do not own, written first to show that saving the printer leaves
    // it in place. The section then exists without a printer, so the read falls back to "PDF".
    TIniFile(file("rm.dba")).WriteString("zt01.rmf", "PageCount", "1");
    EXPECT_EQ(readTemplatePrinter("zt01.rmf", "PDF").printerName, "PDF");
    // The offsets are given top first, then left; the last argument ends up under the logo key.
    writeTemplatePrinter("zt01.rmf", {"Office", -2500, 5700}, 1);
    const TemplatePrinter p = readTemplatePrinter("zt01.rmf", "PDF");
    EXPECT_EQ(p.printerName, "Office");
    EXPECT_EQ(p.offsetTop, -2500);
    EXPECT_EQ(p.offsetLeft, 5700);
    const TIniFile ini(file("rm.dba"));
    EXPECT_EQ(ini.ReadString("zt01.rmf", "PageCount", ""), "1");
    EXPECT_EQ(ini.ReadString("zt01.rmf", "logo", ""), "1");

    // Names are joined with bare commas, so one that contains a comma is stored without quotes.
    writePrinterList("PDF", {"PDF", "Office, 2F"});
    EXPECT_EQ(TIniFile(file("rm.dba")).ReadString("printer", "item", ""), "PDF,Office, 2F");
    EXPECT_EQ(readPrinterSpeed("PDF"), "0.00");
}

TEST_F(TemplateFilesTest, DesignerPreferencesFollowTheScreenWidth)
{
    // Both widths write the same file, so the second pass also proves that existing positions are
    // replaced.
    for (const auto& [width, x] : {std::pair{1024, "985"}, std::pair{800, "592"}}) {
        writeDesignerPreferences(width);
        const TIniFile ini(designerPreferencesPath());
        EXPECT_EQ(ini.ReadString("Inspector", "XPosition", ""), x);
        EXPECT_EQ(ini.ReadString("InsertFields", "XPosition", ""), x);
        EXPECT_EQ(ini.ReadString("InsertFields", "isVisible", ""), "0");
        EXPECT_EQ(ini.ReadString("Inspector", "isVisible", ""), "1");
        EXPECT_EQ(ini.ReadString("Designer", "GridShow", ""), "0");
    }
}

TEST_F(TemplateFilesTest, AnOlderDatabaseGainsTheTemplateColumnsAtStart)
{
    // Dropping two columns turns the database into an older one; it has to happen before
    // startProgram, which adds them back.
    execSql("order.dba", "alter table report drop column did");
    execSql("order.dba", "alter table report drop column typtext3");
    DialogScript script;
    answerLogin(script);
    startProgram();
    EXPECT_EQ(queryColumn("order.dba", "select count(*) from pragma_table_info('report') where name in ('did','typtext3')"),
              QStringList{"2"});
    EXPECT_EQ(Form1->TabControl1->Tabs()->Count(), 6);   // the shipped strip
    EXPECT_TRUE(QFile::exists(designerPreferencesPath()));
}
