// Every shipped template printed through the print library as tessdesk calls it,
// for five orders a seller meets every day, onto the private print server; the
// printed PDFs read back as text and as pages at a thermal printer's 203 dpi and
// compared with what is stored in golden/ (one text and one picture per template,
// its pages one under the other).
//
// After an intended change of a template or of the renderer, write them anew and
// look at the pictures before committing them:
//     TESS_UPDATE_GOLDEN=1 ctest -R test_templates_golden
#include "PrintLibraryFixture.h"
#include "BarCode.h"
#include "Report.h"
#include <QDate>
#include <map>
#include <QPainter>
#include <QProcess>
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#include <sqlite3.h>

namespace {
constexpr int Dpi = 203;
// The pictures are compared black and white, as stored (1 bit a pixel keeps them
// small); they match while at most this share of their pixels differ.
constexpr double DifferingShare = 0.0003;

const QString ShopUrl = QStringLiteral("https://shop.example.com/fangfang");
const QString Today = QStringLiteral("YYYY/MM/DD");

struct GoldenOrder {
    const char* label;
    QString columns;                  // of its head row
    QStringList numbers;              // one page set each
    QString furtherRow;               // a merged order's second row, else empty
};

const QString recipient = QStringLiteral(
    "姓名='李小明',手机='13912345678',固话='0571-88886666',省='浙江省',城市='杭州市',区='西湖区',"
    "详细地址='文三路478号华星时代广场A座1203室',地址='浙江省杭州市西湖区文三路478号华星时代广场A座1203室',"
    "目的地='杭州',目的地编码='310-A01',集包地='杭州转运中心',买家留言='请周末送货',卖家备注='送小礼品',gid=1");
const QString shirt = QStringLiteral("品名='纯棉短袖T恤',规格='白色 XL',商家编码='TX-1001',数量=2,单价=59,总数量=2");

const std::vector<GoldenOrder>& goldenOrders()
{
    static const std::vector<GoldenOrder> orders = {
        {"cash on delivery",
         recipient + QStringLiteral(",tid='3290571846021',type='cod',cod=true,代收金额=158,快递单号='ZT7512345678901',重量=1,"
                                    "ordercount=1,orderno=1,内件信息='纯棉短袖T恤 白色 XL *2',") + shirt,
         {QStringLiteral("ZT7512345678901")}, {}},
        {"freight collect",
         recipient + QStringLiteral(",tid='3290571846022',type='d2',运费=12.5,快递单号='ZT7512345678911',重量=1,"
                                    "ordercount=1,orderno=1,内件信息='纯棉短袖T恤 白色 XL *2',") + shirt,
         {QStringLiteral("ZT7512345678911")}, {}},
        {"two parcels",
         recipient + QStringLiteral(",tid='3290571846023',type='',快递单号='ZT7512345678921 ZT7512345678922',重量=2,"
                                    "ordercount=1,orderno=1,内件信息='纯棉短袖T恤 白色 XL *2',") + shirt,
         {QStringLiteral("ZT7512345678921"), QStringLiteral("ZT7512345678922")}, {}},
        {"merged two items",
         recipient + QStringLiteral(",tid='3290571846024',type='',快递单号='ZT7512345678931',重量=1,ordercount=2,orderno=1,"
                                    "内件信息='纯棉短袖T恤 白色 XL *2\r\n帆布托特包 米色 *1',") + shirt,
         {QStringLiteral("ZT7512345678931")},
         recipient + QStringLiteral(",tid='3290571846024',gid=2,ordercount=2,orderno=2,品名='帆布托特包',规格='米色',"
                                    "商家编码='BG-2002',数量=1,单价=40,总数量=1")},
        {"municipality",
         QStringLiteral("姓名='赵敏',手机='13600001234',省='北京市',城市='北京市',区='朝阳区',详细地址='建国路88号SOHO现代城5号楼1801',"
                        "地址='北京市朝阳区建国路88号SOHO现代城5号楼1801',目的地='北京',目的地编码='010-B02',集包地='北京分拨中心',"
                        "gid=1,tid='3290571846025',type='',快递单号='ZT7512345678941',重量=1,ordercount=1,orderno=1,"
                        "内件信息='帆布托特包 米色 *1',品名='帆布托特包',规格='米色',商家编码='BG-2002',数量=1,单价=40,总数量=1"),
         {QStringLiteral("ZT7512345678941")}, {}},
    };
    return orders;
}

enum class Kind { Thermal, MultiPart, DeliveryNote, PickingList };
struct Shipped {
    QString id;
    Kind kind;
    int row;               // in the waybill-template or delivery-note list
    QString name;          // the template row's carrier name
};

QRect pixels(const ReportView& v)
{
    auto px = [](int um) { return int(um * Dpi / 25400.0); };
    return QRect(px(v.left), px(v.top), px(v.width), px(v.height));
}

// Today's date is printed where the template asks for it: those boxes are left
// white on both sides of the comparison.
std::vector<QRect> dateBoxes(const QString& templateFile)
{
    Report report;
    report.LoadFromFile(templateFile);
    std::vector<QRect> boxes;
    for (const ReportPage& page : report.Template().pages) {
        for (const ReportView& v : page.views)
            if (v.text.contains(QStringLiteral("日期]"))) boxes.push_back(pixels(v).adjusted(-3, -3, 3, 3));
        for (const ReportBand& band : page.bands)
            for (const ReportView& v : band.views)
                if (v.text.contains(QStringLiteral("日期]")))
                    boxes.push_back(QRect(pixels(v).left() - 3, 0, pixels(v).width() + 6, page.height * Dpi / 25400));
    }
    return boxes;
}

// The pages one under the other, at half their resolution: enough to show every
// box and line in its place, and a quarter of the pixels to store.
QImage stacked(const std::vector<QImage>& pages, const std::vector<QRect>& blank)
{
    int width = 0, height = 0;
    for (const QImage& page : pages) {
        width = std::max(width, page.width());
        height += page.height();
    }
    QImage all(width, height, QImage::Format_Grayscale8);
    all.fill(255);
    QPainter painter(&all);
    int y = 0;
    for (const QImage& page : pages) {
        painter.drawImage(0, y, page);
        for (const QRect& box : blank) painter.fillRect(box.translated(0, y), Qt::white);
        y += page.height();
    }
    painter.end();
    return all.scaled(all.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_Mono, Qt::ThresholdDither)
        .convertToFormat(QImage::Format_Grayscale8);
}

QString goldenPath(const QString& id, const char* extension)
{
    return sourceDir() + QStringLiteral("tests/templates/golden/") + id + QLatin1String(extension);
}

class GoldenRenders : public PrintLibraryTest {
protected:
    void SetUp() override
    {
        PrintLibraryTest::SetUp();
        if (HasFatalFailure()) return;
        // The template table, the templates and the shop as a fresh installation has them.
        for (const QString& file : QDir(shippedDir() + QStringLiteral("rept")).entryList(QDir::Files)) {
            QFile::remove(dir.file(QStringLiteral("rept/") + file));
            ASSERT_TRUE(QFile::copy(shippedDir() + QStringLiteral("rept/") + file, dir.file(QStringLiteral("rept/") + file)));
        }
        ASSERT_TRUE(QFile::remove(dir.file(QStringLiteral("order.dba"))));
        ASSERT_TRUE(QFile::copy(shippedDir() + QStringLiteral("order.dba"), dir.file(QStringLiteral("order.dba"))));
        execSql(QStringLiteral(
            "update tuser set 用户名='fangfang',姓名='王芳',地址='上海市浦东新区张江路88号',电话='13800001111',签名='王芳',"
            "单位名称='芳芳小铺',始发地='上海',自定义1='易碎轻放',自定义2='请勿倒置',固话='021-55556666',手机='13800001111',"
            "网点='上海浦东',备注='七天无理由退换，有问题请联系旺旺',网址='") + ShopUrl + QLatin1Char('\''));
        writeShopQr();
        for (const GoldenOrder& order : goldenOrders()) {
            ids.push_back(addOrder(order.columns));
            if (!order.furtherRow.isEmpty()) addOrder(order.furtherRow);
        }
        ASSERT_EQ(taskKeys(20, 0, "0", ""), 0);
    }

    // The shop's QR picture, as the QR window writes it beside the program.
    void writeShopQr()
    {
        const BarCodeSymbol qr = encodeBarCode(QStringLiteral("qr"), ShopUrl);
        const int module = 4, quiet = 4;
        QImage image((qr.columns + 2 * quiet) * module, (qr.rows + 2 * quiet) * module, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        for (int row = 0; row < qr.rows; ++row)
            for (int column = 0; column < qr.columns; ++column)
                if (qr.at(column, row)) painter.fillRect((column + quiet) * module, (row + quiet) * module, module, module, Qt::black);
        painter.end();
        ASSERT_TRUE(image.save(dir.file(QStringLiteral("qr.bmp")), "BMP"));
    }

    // The templates of the template table in the orders the library counts rows in.
    std::vector<Shipped> shipped()
    {
        std::vector<Shipped> all;
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(dir.file(QStringLiteral("order.dba"))).constData(), &db,
                                  SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        auto rows = [&](const char* sql, bool notes) {
            sqlite3_stmt* rows = nullptr;
            EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &rows, nullptr), SQLITE_OK);
            auto text = [&](int column) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(rows, column))); };
            for (int row = 1; sqlite3_step(rows) == SQLITE_ROW; ++row)
                all.push_back({text(0), notes ? Kind::DeliveryNote : text(1) == QStringLiteral("热敏") ? Kind::Thermal : Kind::MultiPart,
                               row, text(2)});
            sqlite3_finalize(rows);
        };
        rows("select id, \"group\", name from report where (\"group\"='多打' or \"group\"='热敏') and visible>-2 order by sort", false);
        rows("select id, \"group\", name from report where \"group\"='发货单' order by sort", true);
        sqlite3_close(db);
        all.push_back({QStringLiteral("A4b"), Kind::PickingList, 0, {}});
        return all;
    }

    // Prints the template for every golden order (the picking list once for all of
    // them); each job's PDF with what it was printed for.
    std::vector<std::pair<QString, QString>> print(const Shipped& t)
    {
        std::vector<std::pair<QString, QString>> jobs;
        auto expectPdfs = [&](int count, const QString& label) {
            const QStringList pdfs = printedPdfs(printed + count).mid(printed);
            printed += count;
            EXPECT_EQ(pdfs.size(), count) << label.toStdString();
            for (const QString& pdf : pdfs) jobs.emplace_back(label, pdf);
        };
        if (t.kind == Kind::PickingList) {
            QStringList list;
            for (int id : ids) list << QString::number(id);
            taskKeys(29, 0, QStringLiteral("tid in (select tid from shou where id in (") + list.join(',') + QStringLiteral("))"), QString());
            expectPdfs(1, QStringLiteral("all orders"));
            return jobs;
        }
        // Each order got its number through this template, which wrote the carrier in.
        if (t.kind != Kind::DeliveryNote) execSql(QStringLiteral("update shou set 快递='") + t.name + QLatin1Char('\''));
        for (size_t i = 0; i < goldenOrders().size(); ++i) {
            const GoldenOrder& order = goldenOrders()[i];
            EXPECT_EQ(taskKeys(t.kind == Kind::DeliveryNote ? 26 : 23, t.row, QString::number(ids[i]), QString()), 1);
            expectPdfs(int(order.numbers.size()), QLatin1String(order.label));
        }
        return jobs;
    }

    // The template at that place of shipped() printed for every order, compared with golden/.
    void expectAsStored(size_t place);

    std::vector<int> ids;
    int printed = 0;
};
}

namespace {
bool has(const QString& text, const char* words) { return text.contains(QString::fromUtf8(words).normalized(QString::NormalizationForm_KC)); }

// What a seller looks at first on a printed page.
void expectOnPaper(const Shipped& t, const QString& label, int parcel, const QString& text, const QImage& page)
{
    if (t.kind == Kind::PickingList) return;
    const bool waybill = t.kind != Kind::DeliveryNote;
    if (label == QStringLiteral("municipality")) {
        EXPECT_TRUE(has(text, "北京市朝阳区建国路88号")) << text.toStdString();
        EXPECT_FALSE(has(text, "北京市北京市")) << text.toStdString();
    }
    if (waybill && label == QStringLiteral("merged two items")) {
        EXPECT_TRUE(has(text, "纯棉短袖T恤 白色 XL *2") && has(text, "帆布托特包 米色 *1")) << text.toStdString();
    }
    if (waybill && label != QStringLiteral("municipality")) {
        EXPECT_TRUE(has(text, "李小明 0571-****6666 139****5678")) << text.toStdString();
    }
    if (t.kind != Kind::Thermal) return;

    const GoldenOrder& order = *std::find_if(goldenOrders().begin(), goldenOrders().end(),
                                              [&](const GoldenOrder& o) { return label == QLatin1String(o.label); });
    const std::string number = order.numbers.value(parcel - 1).toStdString();
    Report shipped;
    shipped.LoadFromFile(shippedDir() + QStringLiteral("rept/") + t.id + QStringLiteral(".rmf"));
    auto read = [&](const char* view, ZXing::BarcodeFormat format) {
        const QImage part = page.copy(pixels(*shipped.FindView(QLatin1String(view))).adjusted(-8, -8, 8, 8));
        const ZXing::ImageView grey(part.constBits(), part.width(), part.height(), ZXing::ImageFormat::Lum, int(part.bytesPerLine()));
        return ZXing::ReadBarcode(grey, ZXing::DecodeHints().setFormats(format).setTryHarder(true)).text();
    };
    EXPECT_EQ(read("bar1", ZXing::BarcodeFormat::Code128), number);
    EXPECT_EQ(read("bar29", ZXing::BarcodeFormat::Code128), number);
    EXPECT_EQ(read("Picture1", ZXing::BarcodeFormat::QRCode), ShopUrl.toStdString());

    const bool cod = label == QStringLiteral("cash on delivery");
    EXPECT_EQ(has(text, "代收金额") && has(text, "158元"), cod) << text.toStdString();
    if (label == QStringLiteral("freight collect")) {
        EXPECT_TRUE(has(text, "付款方式：到付12.5元")) << text.toStdString();
    }
    const bool twoParcels = label == QStringLiteral("two parcels");
    EXPECT_EQ(has(text, parcel == 1 ? "1/2" : "2/2"), twoParcels) << text.toStdString();
    // The cash-on-delivery box, white on black, only on a cash-on-delivery label.
    const QImage box = page.copy(pixels(*shipped.FindView(QStringLiteral("memo3"))));
    int dark = 0;
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x) dark += box.constScanLine(y)[x] < 128;
    EXPECT_EQ(dark > box.width() * box.height() / 2, cod) << dark;
    EXPECT_EQ(dark == 0, !cod) << dark;
}
}

void GoldenRenders::expectAsStored(size_t place)
{
    const bool update = qEnvironmentVariableIntValue("TESS_UPDATE_GOLDEN") == 1;
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
    const std::vector<Shipped> templates = shipped();
    ASSERT_LT(place, templates.size());
    const Shipped& t = templates[place];
    {
        SCOPED_TRACE(t.id.toStdString());
        const auto jobs = print(t);
        QString text;
        std::vector<QImage> all;
        std::map<QString, int> parcel;
        for (const auto& [label, pdf] : jobs) {
            const QString printedText = pdfText(pdf).replace(today, Today);
            const std::vector<QImage> printedPages = pages(pdf);
            text += QStringLiteral("--- ") + label + QLatin1Char('\n') + printedText;
            all.insert(all.end(), printedPages.begin(), printedPages.end());
            ASSERT_FALSE(printedPages.empty());
            SCOPED_TRACE(label.toStdString());
            expectOnPaper(t, label, ++parcel[label], printedText, printedPages.front());
        }
        ASSERT_FALSE(all.empty());
        const QImage picture = stacked(all, dateBoxes(dir.file(QStringLiteral("rept/")) + t.id + QStringLiteral(".rmf")));
        if (update) {
            QFile file(goldenPath(t.id, ".txt"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text.toUtf8());
            ASSERT_TRUE(picture.convertToFormat(QImage::Format_Mono).save(goldenPath(t.id, ".png"), "PNG", 9));
            return;
        }
        QFile storedText(goldenPath(t.id, ".txt"));
        ASSERT_TRUE(storedText.open(QIODevice::ReadOnly)) << "no stored text? see the comment at the top";
        EXPECT_EQ(text.toStdString(), QString::fromUtf8(storedText.readAll()).toStdString());

        const QImage stored = QImage(goldenPath(t.id, ".png")).convertToFormat(QImage::Format_Grayscale8);
        ASSERT_EQ(stored.size(), picture.size()) << "no stored picture? see the comment at the top";
        qint64 differing = 0;
        for (int y = 0; y < picture.height(); ++y) {
            const uchar* a = picture.constScanLine(y);
            const uchar* b = stored.constScanLine(y);
            for (int x = 0; x < picture.width(); ++x) differing += a[x] != b[x];
        }
        if (double(differing) / (qint64(picture.width()) * picture.height()) > DifferingShare) {
            const QString rendered = QDir::temp().filePath(t.id + QStringLiteral(".png"));
            picture.save(rendered);
            ADD_FAILURE() << differing << " pixels differ; the pages as printed are in " << rendered.toStdString();
        }
    }
}

// The shipped templates: eight thermal and seven multi-part waybills, two delivery notes
// and the picking list, each printed in a case of its own, so that they print side by side.
constexpr int ShippedTemplates = 18;

TEST_F(GoldenRenders, EveryShippedTemplateHasACase)
{
    std::map<Kind, int> kinds;
    for (const Shipped& t : shipped()) ++kinds[t.kind];
    EXPECT_EQ(kinds, (std::map<Kind, int>{{Kind::Thermal, 8}, {Kind::MultiPart, 7}, {Kind::DeliveryNote, 2}, {Kind::PickingList, 1}}));
}

class GoldenRender : public GoldenRenders, public ::testing::WithParamInterface<int> {};

TEST_P(GoldenRender, PrintsAsStored) { expectAsStored(size_t(GetParam())); }

INSTANTIATE_TEST_SUITE_P(ShippedTemplate, GoldenRender, ::testing::Range(0, ShippedTemplates));
