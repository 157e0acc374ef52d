// The shipped templates load, carry every view and data set the print library
// addresses, keep their fields apart, and reach the program folder without
// replacing a seller's own design.
#include "FixedOrder.h"
#include "SysUtils.h"
#include "TestPaths.h"
#include <QProcess>
#include <QRect>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {
// Splits at each single space and keeps empty parts, so a literal continued on the next line must
// end in a space. Without it two names fuse into one, and a doubled space adds an empty name;
// either would then be demanded of every template of that kind.
QStringList names(const char* list)
{
    return QString::fromLatin1(list).split(QLatin1Char(' '));
}

// The views the print library sets, fits or reads on every waybill.
const QStringList WaybillViews = names("memo2 memo4 memo7 memo10 memo12 memo13 memo14 memo17 memo19 memo21 memo22 "
                                       "memo28 memo37 memo39 memo45 memo47 memo51 memo52 memo53 memo60 memo63 "
                                       "Picture1 Picture9");
// A thermal waybill also carries the number, cash-on-delivery, payment and parcel views.
const QStringList ThermalViews = WaybillViews + names("memo3 memo11 memo16 memo18 memo24 memo30 memo32 memo34 "
                                                      "memo35 memo36 memo40 memo42 memo54 memo55 memo56 memo121 "
                                                      "memo123 bar1 bar29");

// Kinds other than the two waybill kinds get an empty list, so the check over required views
// passes for them without looking at anything.
QStringList requiredViews(TemplateKind kind)
{
    switch (kind) {
    case TemplateKind::Thermal: return ThermalViews;
    case TemplateKind::MultiPart: return WaybillViews;
    default: return {};
    }
}

// An empty result means that a template of this kind must have no master data band at all, not
// that the band's data set is left open.
QString masterDataSet(TemplateKind kind)
{
    switch (kind) {
    case TemplateKind::DeliveryNote: return QStringLiteral("发货明细");
    case TemplateKind::PickingList: return QStringLiteral("备货单");
    default: return {};
    }
}

// A load error is recorded as a non-fatal failure and control returns to the caller, so a caller
// that needs the template must check Loaded() itself.
void load(Report& report, const QString& file)
{
    try {
        report.LoadFromFile(shippedTemplatePath(file));
    } catch (const Exception& e) {
        ADD_FAILURE() << e.Message().toStdString();
    }
}

// QRect's right edge is left + width - 1, so views that merely touch do not intersect: left 0 with
// width 100 covers 0 to 99, and a neighbour starting at 100 is clear of it.
QRect area(const ReportView& v) { return QRect(v.left, v.top, v.width, v.height); }

// Views that show something in a box of their own (not rules and frames).
void expectApart(const std::vector<ReportView>& views, const QRect& room, const QString& where)
{
    // The pointers refer into the caller's vector, which must stay unchanged while the pairs are
    // compared.
    std::vector<const ReportView*> boxes;
    for (const ReportView& v : views)
        if (v.kind == ViewKind::Memo || v.kind == ViewKind::Picture || v.kind == ViewKind::BarCode) boxes.push_back(&v);
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_TRUE(room.contains(area(*boxes[i]))) << where.toStdString() << ": " << boxes[i]->name.toStdString();
        // Starting at i + 1 takes each pair once and never sets a box against itself, which would
        // count as an overlap. Three boxes give 0-1, 0-2 and 1-2.
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            // The destination code shows either as a picture or as a text: one place for both.
            const QStringList pair{boxes[i]->name, boxes[j]->name};
            // The pair matches in either order. Both views are still held inside the room and
            // apart from all other boxes.
            if (pair.contains(QStringLiteral("memo12")) && pair.contains(QStringLiteral("Picture9"))) continue;
            EXPECT_FALSE(area(*boxes[i]).intersects(area(*boxes[j])))
                << where.toStdString() << ": " << boxes[i]->name.toStdString() << " and " << boxes[j]->name.toStdString();
        }
    }
}
}

TEST(ShippedTemplates, LoadAndCarryTheViewsAndDataSetsTheirKindIsPrintedWith)
{
    for (const ShippedTemplate& t : shippedTemplates()) {
        SCOPED_TRACE(t.file.toStdString());
        Report report;
        load(report, t.file);
        // A template that did not load ends the whole test here, because the checks below read its
        // pages and views.
        ASSERT_TRUE(report.Loaded());
        const QStringList held = report.Template().viewNames();
        for (const QString& name : requiredViews(t.kind)) EXPECT_TRUE(held.contains(name)) << name.toStdString();
        // Checked in both directions: a thermal template without bar1 fails, and so does another
        // kind that has it.
        EXPECT_EQ(report.FindView(QStringLiteral("bar1")) != nullptr, t.kind == TemplateKind::Thermal);
        QStringList dataSets;
        for (const ReportPage& page : report.Template().pages)
            for (const ReportBand& band : page.bands)
                if (band.kind == BandKind::MasterData) dataSets << band.dataSet;
        // The whole list is compared, so a second master data band fails even if it names the
        // right data set: two entries do not equal the one expected.
        EXPECT_EQ(dataSets, masterDataSet(t.kind).isEmpty() ? QStringList() : QStringList{masterDataSet(t.kind)});
    }
    // Returns the page by value, since the report it was read from ends with the call. Each use
    // loads the file again.
    const auto page = [](const QString& file) {
        Report report;
        load(report, file);
        return report.Template().pages.at(0);
    };
    EXPECT_EQ(std::pair(page(QStringLiteral("zt100.rmf")).width, page(QStringLiteral("zt100.rmf")).height), std::pair(100000, 180000));
    EXPECT_EQ(std::pair(page(QStringLiteral("zt01.rmf")).width, page(QStringLiteral("zt01.rmf")).height), std::pair(241000, 140000));
    EXPECT_FALSE(page(QStringLiteral("zt01.rmf")).background.isNull());
    // Only the ratio is fixed: both heights may change as long as two fh02 pages make up one fh01
    // page.
    EXPECT_EQ(page(QStringLiteral("fh02.rmf")).height * 2, page(QStringLiteral("fh01.rmf")).height);

    ReportDictionary dictionary;
    dictionary.load(shippedTemplatePath(QStringLiteral("dict.rmd")));
    // These names are not Latin-1, so they are decoded as UTF-8, unlike the view names above.
    for (const char* name : {"寄方.姓名", "寄方.地址", "寄方.电话", "寄方.签名", "寄方.店名", "始发地", "自定义1", "自定义2",
                             "寄方.固话", "寄方.手机", "发件网点", "网址", "网店二维码", "自定义", "卖家旺旺", "年", "月", "日",
                             "日期", "目的地", "寄件日期"})
        EXPECT_TRUE(dictionary.contains(QString::fromUtf8(name))) << name;
}

TEST(ShippedTemplates, FieldsStayInsideThePaperAndApartFromEachOther)
{
    for (const ShippedTemplate& t : shippedTemplates()) {
        Report report;
        load(report, t.file);
        for (const ReportPage& page : report.Template().pages) {
            const QRect paper(0, 0, page.width, page.height);
            expectApart(page.views, paper, t.file);
            // A band's views count their top from the band itself, so the room starts at 0 and is
            // band.height high. Across, it is the paper less both margins: width 210 with margins
            // of 10 leaves 10 to 199. Each band is a separate call, so views of different bands
            // are not compared.
            for (const ReportBand& band : page.bands)
                expectApart(band.views, QRect(page.marginLeft, 0, page.width - page.marginLeft - page.marginRight, band.height),
                            t.file + QStringLiteral(" band ") + QString::number(int(band.kind)));
        }
    }
}

TEST(ShippedTemplates, DeliveryNotesListEveryGoodsRowAndThePickingListEveryArticle)
{
    FixedOrder order;
    for (const ShippedTemplate& t : shippedTemplates()) {
        if (t.kind != TemplateKind::DeliveryNote && t.kind != TemplateKind::PickingList) continue;
        SCOPED_TRACE(t.file.toStdString());
        Report report;
        order.load(report, t);
        const std::vector<PreparedPage> pages = report.Prepare();
        ASSERT_EQ(pages.size(), 1u);
        // The two kinds list the same goods in opposite order. The counts below follow the same
        // order, which ties each count to its article: 2 shirts and 1 bag in both.
        const QStringList expected = t.kind == TemplateKind::DeliveryNote
                                         ? QStringList{QStringLiteral("纯棉短袖T恤"), QStringLiteral("帆布托特包")}
                                         : QStringList{QStringLiteral("帆布托特包"), QStringLiteral("纯棉短袖T恤")};
        EXPECT_EQ(placedTexts(pages, QStringLiteral("itemName")), expected);
        EXPECT_EQ(placedTexts(pages, QStringLiteral("itemCount")), t.kind == TemplateKind::DeliveryNote
                                                                       ? QStringList({QStringLiteral("2"), QStringLiteral("1")})
                                                                       : QStringList({QStringLiteral("1"), QStringLiteral("2")}));
    }
}

TEST(ShippedTemplates, ProgramFolderHoldsEachTemplateOfTheTemplateTableWithItsPristineCopy)
{
    sqlite3* db = nullptr;
    // Opened read-only, so a missing database fails here instead of being created empty.
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(shippedDir() + QStringLiteral("order.dba")).constData(), &db,
                              SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* rows = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "select id from report order by sort", -1, &rows, nullptr), SQLITE_OK);
    // A4b is put in ahead of the ids read from the table, so n rows give n + 1 files, and that sum
    // must equal the number of shipped templates.
    QStringList files{QStringLiteral("A4b")};
    while (sqlite3_step(rows) == SQLITE_ROW) files << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0)));
    // The statement has to be finalized first, as sqlite3_close refuses to close a connection that
    // still has one.
    sqlite3_finalize(rows);
    sqlite3_close(db);
    ASSERT_EQ(files.size(), qsizetype(shippedTemplates().size()));

    auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    for (const QString& id : files) {
        SCOPED_TRACE(id.toStdString());
        const QByteArray shipped = bytes(shippedTemplatePath(id + QStringLiteral(".rmf")));
        // An unreadable file also comes back as empty bytes, so without this check two missing
        // files would pass as equal copies.
        EXPECT_FALSE(shipped.isEmpty());
        EXPECT_EQ(bytes(shippedTemplatePath(id + QStringLiteral(".rmo"))), shipped);
        // In the program folder only presence is checked, as a template there may be a seller's
        // edited one.
        for (const char* ext : {".rmf", ".rmo"})
            EXPECT_TRUE(QFileInfo::exists(builtProgramDir() + QStringLiteral("rept/") + id + QLatin1String(ext))) << ext;
    }
    EXPECT_TRUE(QFileInfo::exists(builtProgramDir() + QStringLiteral("rept/dict.rmd")));
}

TEST(ShippedTemplates, ARebuildPlacesMissingTemplatesAndKeepsTheSellersEditedOnes)
{
    TempProgramDir dir;
    QDir().mkpath(dir.file(QStringLiteral("rept")));
    const QString edited = dir.file(QStringLiteral("rept/zt100.rmf"));
    const QString missing = dir.file(QStringLiteral("rept/yt100.rmf"));
    // Clears whatever the folder may already hold, so that one file is surely absent and the other
    // has only the text written below.
    QFile::remove(edited);
    QFile::remove(missing);
    {
        // The inner scope closes the file, which flushes the text to disk before the script runs.
        QFile f(edited);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the seller's own design");
    }
    for (const QString& dst : {edited, missing}) {
        const QString src = shippedTemplatePath(QFileInfo(dst).fileName());
        // execute waits for CMake to end, so the results can be read straight after the loop. It
        // returns a negative value if CMake cannot start or crashes, which fails the comparison
        // with 0 too. The -D definitions must come before -P for the script to see them.
        EXPECT_EQ(QProcess::execute(QStringLiteral(TESS_CMAKE_COMMAND),
                                    {QStringLiteral("-DSRC=") + src, QStringLiteral("-DDST=") + dst, QStringLiteral("-P"),
                                     sourceDir() + QStringLiteral("data/place_if_missing.cmake")}),
                  0);
    }
    QFile e(edited), m(missing), shipped(shippedTemplatePath(QStringLiteral("yt100.rmf")));
    // A template the script did not place stops the test here, before its contents are compared.
    ASSERT_TRUE(e.open(QIODevice::ReadOnly) && m.open(QIODevice::ReadOnly) && shipped.open(QIODevice::ReadOnly));
    EXPECT_EQ(e.readAll(), QByteArray("the seller's own design"));
    EXPECT_EQ(m.readAll(), shipped.readAll());
}
