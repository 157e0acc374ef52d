// Waybills, delivery notes and picking lists printed through TaskKeys onto the
// private print server's PDF queue, read back as text and bar code.
#include "PrintLibraryFixture.h"
#include "IniFiles.h"
#include <QRegularExpression>
#include <algorithm>

namespace {
const QString thermalOrder = QStringLiteral(
    "tid='T100',gid=1,姓名='张三',详细地址='天河路1号',固话='02012345678',手机='13812345678',快递单号='ZT7500001234',"
    "目的地='广州',目的地编码='200-01',快递='中通',重量=1,type='d2',运费=12.5");
}

TEST_F(PrintLibraryTest, SingleThermalWaybillPrintsTheOrderWithItsNumberAsBarCode)
{
    writeRmDba(QStringLiteral("[t0.rmf]\nPrinterName=tess-pdf\n"));
    const int order = addOrder(thermalOrder);
    ASSERT_EQ(taskKeys(20, 0, "0", ""), 0);
    // A single order printed without a number request: the main program marks it on 1.
    EXPECT_EQ(taskKeys(23, 1, QString::number(order), QString()), 1);
    const QStringList pdfs = printedPdfs(1);
    ASSERT_EQ(pdfs.size(), 1);
    const QString text = pdfText(pdfs[0]);
    for (const QString& expected : {QStringLiteral("张三 天河路1号"), QStringLiteral("寄件人：李寄件"), QStringLiteral("目的地：广州 200-01"),
                                    QStringLiteral("020****5678 138****5678"), QStringLiteral("付款方式：到付12.5元")})
        EXPECT_TRUE(shows(text, expected)) << expected.toStdString() << " not in " << text.toStdString();
    EXPECT_EQ(barCode(pdfs[0]), "ZT7500001234");
    EXPECT_EQ(queryValue(QStringLiteral("select count(*) from shou where 快单打印=true")), QStringLiteral("0"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// Sender fields of the order win over the shop's; the order's own branch brings its
// own sender address, even an empty one.
TEST_F(PrintLibraryTest, SenderFieldsFallBackToTheShopFieldByField)
{
    struct Case {
        const char* what;
        QString columns;
        QString sender;
        QString expected;
    };
    execSql(QStringLiteral("update tuser set 地址='广州仓',网点='白云点'"));
    const Case cases[] = {
        {"nothing of the order's own", QString(), QStringLiteral("李寄件"), QStringLiteral("寄址：广州仓。寄电：02088880000。网点：白云点")},
        {"own name, no own phone", QStringLiteral(",sendname='王寄',saddr='深圳仓'"), QStringLiteral("王寄"), QStringLiteral("寄址：广州仓。寄电：02088880000。网点：白云点")},
        {"own branch without address", QStringLiteral(",收件网点编码='B1',收件网点='南山点',sendphone='075500001'"),
         QStringLiteral("李寄件"), QStringLiteral("寄址：。寄电：075500001。网点：南山点")},
    };
    ASSERT_EQ(taskKeys(20, 0, "0", ""), 0);
    int printed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int order = addOrder(QStringLiteral("快递单号='Z1',目的地='广州',快递='中通',重量=1") + c.columns);
        EXPECT_EQ(taskKeys(23, 1, QString::number(order), QString()), 1);
        const QStringList pdfs = printedPdfs(++printed);
        ASSERT_EQ(pdfs.size(), printed);
        const QString text = pdfText(pdfs.last());
        EXPECT_TRUE(shows(text, QStringLiteral("寄件人：") + c.sender)) << text.toStdString();
        EXPECT_TRUE(shows(text, c.expected)) << text.toStdString();
    }
}

// One page set per number, in the order the print dialog passes them; each page's
// counter is its number's place among the order's numbers over 重量, also when the
// seller chose one number of several in the parcel chooser.
TEST_F(PrintLibraryTest, MultiParcelOrderPrintsOnePageSetPerNumberInListOrder)
{
    struct Case {
        const char* what;
        QString text2;
        QStringList numbers;
        QStringList counters;
    };
    const Case cases[] = {
        {"all the order's numbers", QStringLiteral("nall"), {QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")},
         {QStringLiteral("1/3"), QStringLiteral("2/3"), QStringLiteral("3/3")}},
        {"the second number chosen", QStringLiteral("M2"), {QStringLiteral("M2")}, {QStringLiteral("2/3")}},
        {"the third number chosen", QStringLiteral("M3"), {QStringLiteral("M3")}, {QStringLiteral("3/3")}},
        {"the first number chosen", QStringLiteral("M1"), {QStringLiteral("M1")}, {QStringLiteral("1/3")}},
        {"the order's numbers out of order", QStringLiteral("M3 M1"), {QStringLiteral("M3"), QStringLiteral("M1")},
         {QStringLiteral("3/3"), QStringLiteral("1/3")}},
        {"numbers typed in the print dialog, not the order's", QStringLiteral("N3 N1 N2"),
         {QStringLiteral("N3"), QStringLiteral("N1"), QStringLiteral("N2")}, {QStringLiteral("1/3"), QStringLiteral("2/3"), QStringLiteral("3/3")}},
    };
    const int order = addOrder(QStringLiteral("姓名='赵六',快递单号=' M1 M2 M3 ',目的地='杭州',目的地编码='300',快递='中通',重量=3"));
    ASSERT_EQ(taskKeys(20, 0, "0", ""), 0);
    int printed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(taskKeys(23, 1, QString::number(order), c.text2), 1);
        const qsizetype count = c.numbers.size();
        const QStringList pdfs = printedPdfs(printed + count).mid(printed);
        printed += count;
        ASSERT_EQ(pdfs.size(), count);
        for (int i = 0; i < count; ++i) {
            const QString text = pdfText(pdfs[i]);
            // The counter is a word of its own (the dates hold "/" too, inside theirs).
            const QRegularExpression counter(QStringLiteral("(?:^|\\s)%1(?=\\s|$)").arg(c.counters[i]));
            EXPECT_TRUE(text.contains(counter)) << c.counters[i].toStdString() << " not in " << text.toStdString();
            EXPECT_EQ(barCode(pdfs[i]), c.numbers[i].toStdString());
        }
    }
    EXPECT_EQ(printedPdfs(printed + 1, 2000).size(), printed);
}

// Number lists as imports and hand typing leave them: blanks doubled, at the ends, a
// number listed twice. Every page carries a number and its place; no blank page set.
TEST_F(PrintLibraryTest, HostileNumberListsPrintOnePageSetPerNumberAtItsPlace)
{
    struct Case {
        const char* what;
        QString numbers;   // the order's 快递单号, 重量 3
        QString text2;     // what the print dialog passes
        QStringList printed;
        QStringList counters;
    };
    const Case cases[] = {
        {"all numbers, blanks doubled", QStringLiteral("  M1  M2   M3 "), QStringLiteral("nall"),
         {QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")}, {QStringLiteral("1/3"), QStringLiteral("2/3"), QStringLiteral("3/3")}},
        {"typed numbers, blanks doubled", QStringLiteral("M1 M2 M3"), QStringLiteral(" M3  M1 "),
         {QStringLiteral("M3"), QStringLiteral("M1")}, {QStringLiteral("3/3"), QStringLiteral("1/3")}},
        {"a number listed twice, all", QStringLiteral("M1 M2 M1"), QStringLiteral("nall"),
         {QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M1")}, {QStringLiteral("1/3"), QStringLiteral("2/3"), QStringLiteral("3/3")}},
        {"a number listed twice, chosen", QStringLiteral("M1 M2 M1"), QStringLiteral("M2"),
         {QStringLiteral("M2")}, {QStringLiteral("2/3")}},
    };
    ASSERT_EQ(taskKeys(20, 0, "0", ""), 0);
    int printed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int order = addOrder(QStringLiteral("姓名='赵六',快递单号='%1',目的地='杭州',目的地编码='300',快递='中通',重量=3").arg(c.numbers));
        EXPECT_EQ(taskKeys(23, 1, QString::number(order), c.text2), 1);
        const qsizetype count = c.printed.size();
        // Waits as long as a slow machine needs for the page sets asked for, then a moment
        // more for one too many.
        printedPdfs(printed + int(count));
        const QStringList pdfs = printedPdfs(printed + int(count) + 1, 1000).mid(printed);
        printed += pdfs.size();
        ASSERT_EQ(pdfs.size(), count);
        for (int i = 0; i < count; ++i) {
            const QString text = pdfText(pdfs[i]);
            const QRegularExpression counter(QStringLiteral("(?:^|\\s)%1(?=\\s|$)").arg(c.counters[i]));
            EXPECT_TRUE(text.contains(counter)) << c.counters[i].toStdString() << " not in " << text.toStdString();
            EXPECT_EQ(barCode(pdfs[i]), c.printed[i].toStdString());
        }
    }
}

// The parcels of an order are its numbers, or 重量 when it says more: an order whose
// 重量 is missing or too small prints one page set per number, each with its own bar
// code and its place over the parcels, never one label over two numbers; a number
// chosen prints alone at its place, also the second of a number listed twice.
TEST_F(PrintLibraryTest, EveryNumberPrintsItsOwnPageSetWhateverTheParcelCountSays)
{
    struct Page {
        QString number;
        QString counter;   // empty: no counter on the page
    };
    struct Case {
        const char* what;
        QString weight;    // 重量 as the order holds it
        QString numbers;   // 快递单号
        QString text2;     // what the print dialog passes
        QList<Page> pages;
    };
    const QString a = QStringLiteral("ZT751000000003"), b = QStringLiteral("ZT752000000003"), c = QStringLiteral("ZT753000000003");
    const QString two = a + QLatin1Char(' ') + b, twice = a + QLatin1Char(' ') + b + QLatin1Char(' ') + a;
    const Case cases[] = {
        {"no 重量, two numbers, all", QStringLiteral("null"), two, QString(), {{a, "1/2"}, {b, "2/2"}}},
        {"重量 0, two numbers, all", QStringLiteral("0"), two, QStringLiteral("nall"), {{a, "1/2"}, {b, "2/2"}}},
        {"重量 0, two numbers, the second chosen", QStringLiteral("0"), two, b, {{b, "2/2"}}},
        {"重量 1, two numbers, the first chosen", QStringLiteral("1"), two, a, {{a, "1/2"}}},
        {"重量 2 below three numbers, all", QStringLiteral("2"), two + QLatin1Char(' ') + c, QString(),
         {{a, "1/3"}, {b, "2/3"}, {c, "3/3"}}},
        {"重量 5 above two numbers, all", QStringLiteral("5"), two, QStringLiteral("nall"), {{a, "1/5"}, {b, "2/5"}}},
        {"重量 5 above two numbers, the second chosen", QStringLiteral("5"), two, b, {{b, "2/5"}}},
        {"no 重量, one number", QStringLiteral("null"), a, QString(), {{a, QString()}}},
        {"重量 0, one number", QStringLiteral("0"), a, QStringLiteral("nall"), {{a, QString()}}},
        {"重量 1, one number", QStringLiteral("1"), a, QString(), {{a, QString()}}},
        {"重量 5 above one number", QStringLiteral("5"), a, QString(), {{a, "1/5"}}},
        {"no 重量, a number listed twice, all", QStringLiteral("null"), twice, QString(), {{a, "1/3"}, {b, "2/3"}, {a, "3/3"}}},
        {"重量 0, a number listed twice, its second place chosen", QStringLiteral("0"), twice, a + QStringLiteral("#3"), {{a, "3/3"}}},
        {"重量 2, a number listed twice, its first place chosen", QStringLiteral("2"), twice, a, {{a, "1/3"}}},
        {"重量 5, a number listed twice, its second place chosen", QStringLiteral("5"), twice, a + QStringLiteral("#3"), {{a, "3/5"}}},
        // Number lists and parcel counts as imports, other programs and older databases
        // leave them: numbers parted by a tab, a line break or a full-width blank are
        // parcels of their own, and a 重量 that is text, negative or huge never joins two
        // numbers on one label nor stops the print.
        {"a tab", QStringLiteral("0"), a + QLatin1Char('\t') + b, QString(), {{a, "1/2"}, {b, "2/2"}}},
        {"a line break", QStringLiteral("null"), a + QStringLiteral("\r\n") + b, QStringLiteral("nall"), {{a, "1/2"}, {b, "2/2"}}},
        {"a full-width blank", QStringLiteral("1"), a + QChar(0x3000) + b, QString(), {{a, "1/2"}, {b, "2/2"}}},
        {"a full-width blank, the second chosen", QStringLiteral("0"), a + QChar(0x3000) + b, b, {{b, "2/2"}}},
        {"重量 text", QStringLiteral("'两件'"), two, QString(), {{a, "1/2"}, {b, "2/2"}}},
        {"重量 negative", QStringLiteral("-3"), two, QString(), {{a, "1/2"}, {b, "2/2"}}},
        {"重量 huge", QStringLiteral("100000"), a, QString(), {{a, "1/100000"}}},
        {"a number holding #", QStringLiteral("0"), a + QStringLiteral("#2 ") + b, QString(), {{a + QStringLiteral("#2"), "1/2"}, {b, "2/2"}}},
    };
    static const QRegularExpression counter(QStringLiteral("(?:^|\\s)(\\d+/\\d+)(?=\\s|$)"));
    ASSERT_EQ(taskKeys(20, 0, "0", ""), 0);
    int printed = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const int order = addOrder(QStringLiteral("姓名='赵六',快递单号='%1',目的地='杭州',目的地编码='300',快递='中通',重量=%2")
                                       .arg(k.numbers, k.weight));
        EXPECT_EQ(taskKeys(23, 1, QString::number(order), k.text2), 1);
        const qsizetype count = k.pages.size();
        // Waits as long as a slow machine needs for the page sets asked for, then a moment
        // more for one too many.
        printedPdfs(printed + int(count));
        const QStringList pdfs = printedPdfs(printed + int(count) + 1, 1000).mid(printed);
        printed += pdfs.size();
        ASSERT_EQ(pdfs.size(), count);
        for (int i = 0; i < count; ++i) {
            const QString text = pdfText(pdfs[i]);
            QStringList counters;
            for (auto m = counter.globalMatch(text); m.hasNext();) counters << m.next().captured(1);
            EXPECT_EQ(counters.join(' '), k.pages[i].counter) << i << ": " << text.toStdString();
            EXPECT_EQ(barCode(pdfs[i]), k.pages[i].number.toStdString()) << i;
        }
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

TEST_F(PrintLibraryTest, DeliveryNoteListsEveryGoodsLineOfTheMergedOrder)
{
    // The rows of one merged parcel; the note is printed for its head row.
    const int head = addOrder(QStringLiteral("tid='合九',gid=1,orderno=1,ordercount=3,品名='茶杯',数量=2"));
    addOrder(QStringLiteral("tid='合九',gid=2,orderno=2,ordercount=3,品名='茶壶',数量=1"));
    addOrder(QStringLiteral("tid='合九',gid=3,orderno=3,ordercount=3,品名='茶盘',数量=4"));
    addOrder(QStringLiteral("tid='OTHER',gid=1,品名='雨伞',数量=1"));
    ASSERT_EQ(taskKeys(20, 0, "0", ""), 0);
    EXPECT_EQ(taskKeys(26, 1, QString::number(head), QString()), 1);
    const QStringList pdfs = printedPdfs(1);
    ASSERT_EQ(pdfs.size(), 1);
    const QString text = pdfText(pdfs[0]);
    EXPECT_TRUE(shows(text, QStringLiteral("发货单 合九 李寄件"))) << text.toStdString();
    for (const QString& line : {QStringLiteral("茶杯：2件"), QStringLiteral("茶壶：1件"), QStringLiteral("茶盘：4件")})
        EXPECT_TRUE(shows(text, line)) << line.toStdString() << " not in " << text.toStdString();
    EXPECT_LT(text.indexOf(QStringLiteral("茶杯")), text.indexOf(QStringLiteral("茶盘")));
    EXPECT_FALSE(text.contains(QStringLiteral("雨伞")));
}

TEST_F(PrintLibraryTest, PickingListSumsTheListedOrdersOnly)
{
    addOrder(QStringLiteral("tid='A',gid=1,店铺='甲',品名='茶杯',商家编码='C1',规格='白',数量=2"));
    addOrder(QStringLiteral("tid='B',gid=1,店铺='甲',品名='茶杯',商家编码='C1',规格='白',数量=3"));
    addOrder(QStringLiteral("tid='C',gid=1,店铺='甲',品名='茶壶',商家编码='P1',规格='',数量=1"));
    addOrder(QStringLiteral("tid='D',gid=1,店铺='乙',品名='茶杯',商家编码='C1',规格='白',数量=40"));
    ASSERT_EQ(taskKeys(20, 0, "0", ""), 0);
    EXPECT_EQ(taskKeys(35, 0, QStringLiteral("店铺='甲'"), QString()), 0);   // any kind above 29 prints
    const QStringList pdfs = printedPdfs(1);
    ASSERT_EQ(pdfs.size(), 1);
    const QString text = pdfText(pdfs[0]);
    EXPECT_TRUE(text.contains(QStringLiteral("茶杯=5"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("茶壶=1"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("45"))) << text.toStdString();
}

// A thermal waybill asks for a number first only when the order cannot print as it
// stands; a request that fails prints nothing.
TEST_F(PrintLibraryTest, ThermalWaybillAsksForANumberOnlyWhenTheOrderNeedsOne)
{
    struct Case {
        const char* what;
        QString columns;
        int tplRow;
        bool asks;
        int pageSets = 1;
    };
    const Case cases[] = {
        {"number, destination and carrier match", QStringLiteral("快递单号='Z1',目的地='广州',目的地编码='',快递='中通',重量=1"), 1, false},
        {"no number", QStringLiteral("快递单号='',目的地='广州',目的地编码='200',快递='中通',重量=1"), 1, true},
        {"neither destination nor its code", QStringLiteral("快递单号='Z1',目的地='',目的地编码='',快递='中通',重量=1"), 1, true},
        {"another carrier, one parcel", QStringLiteral("快递单号='Z1',目的地='广州',目的地编码='200',快递='圆通',重量=1"), 1, true},
        {"another carrier, three parcels keep their numbers", QStringLiteral("快递单号='Z1 Z2 Z3',目的地='广州',目的地编码='200',快递='圆通',重量=3"), 1, false, 3},
        {"a paper template never asks", QStringLiteral("快递单号='',目的地='',目的地编码='',快递='圆通',重量=1"), 2, false},
    };
    writeRmDba(QStringLiteral("[p1.rmf]\nPrinterName=tess-pdf\n"));
    QFile::copy(dir.file(QStringLiteral("rept/t0.rmf")), dir.file(QStringLiteral("rept/p1.rmf")));
    ASSERT_EQ(taskKeys(20, 0, "0", ""), 0);
    int printed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int order = addOrder(c.columns);
        const qsizetype shown = messages().size();
        EXPECT_EQ(taskKeys(23, c.tplRow, QString::number(order), QString()), c.asks ? 0 : 1);
        if (c.asks) {
            // Nothing answers here: the request fails with its message, and nothing prints.
            EXPECT_EQ(messages().size(), shown + 1);
        } else {
            EXPECT_EQ(messages().size(), shown) << messages().join('|').toStdString();
            printed += c.pageSets;
        }
        EXPECT_EQ(printedPdfs(printed).size(), printed);
    }
}

// The destination-code block follows the template: a template whose settings ask to
// derive it gets the watermark picture only when it has a picture view to carry it,
// and keeps what was derived.
TEST_F(PrintLibraryTest, WatermarkModeIsDerivedOnceFromTheTemplateAndKept)
{
    struct Case {
        int tplRow;
        const char* section;
        const char* derived;
    };
    writeRmDba(QStringLiteral("[t0.rmf]\nclrbz=-1\n[w0.rmf]\nclrbz=-1\nclrno=4\n"));
    const int order = addOrder(QStringLiteral("姓名='孙七',快递单号='9870001',目的地='成都',目的地编码='610-02',集包地='PK61000100',"
                                              "快递='中通',重量=1,type='cod',代收金额=30"));
    ASSERT_EQ(taskKeys(20, 0, "0", ""), 0);
    int printed = 0;
    for (const Case& c : {Case{1, "t0.rmf", "0"}, Case{3, "w0.rmf", "1"}}) {
        SCOPED_TRACE(c.section);
        EXPECT_EQ(taskKeys(23, c.tplRow, QString::number(order), QString()), 1);
        const QStringList pdfs = printedPdfs(++printed);
        ASSERT_EQ(pdfs.size(), printed);
        EXPECT_TRUE(shows(pdfText(pdfs.last()), QStringLiteral("代收货款"))) << pdfText(pdfs.last()).toStdString();
        EXPECT_EQ(TIniFile(dir.file(QStringLiteral("rm.dba"))).ReadString(QString::fromLatin1(c.section), QStringLiteral("clrbz"), QString()),
                  QString::fromLatin1(c.derived));
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// The 普通 look prints the whole sorting code as a picture, drawn in the face the
// report uses for 黑体 on this machine however wide and tall its glyphs are: every
// character whole, no ink at any edge of the picture ("8" is not two half loops).
TEST_F(PrintLibraryTest, WatermarkPictureHoldsTheWholeSortingCode)
{
    struct Case {
        const char* code;
        int marks;
    };
    execSql(QStringLiteral("update report set code='ZTO' where id='w0'"));
    writeRmDba(QStringLiteral("[w0.rmf]\nclrbz=1\nclrno=9\n"));
    ASSERT_EQ(taskKeys(20, 0, "0", ""), 0);
    int printed = 0;
    // Marks -1: glyphs whose strokes may join or part in the face this machine has.
    for (const Case& c : {Case{"200-A1", 3}, Case{"8", 1}, Case{"Jg 02", 2}, Case{"gjpqy", -1}, Case{"ÅÉÇ", -1}, Case{"广州", -1},
                          Case{"　　", 0}, Case{"  ", 0}, Case{"20000000000000000009", 20}}) {
        SCOPED_TRACE(c.code);
        const int order = addOrder(QStringLiteral("姓名='孙七',快递单号='9870001',目的地='广州',目的地编码='%1',快递='中通',重量=1")
                                       .arg(QString::fromUtf8(c.code)));
        EXPECT_EQ(taskKeys(23, 3, QString::number(order), QString()), 1);
        const QStringList pdfs = printedPdfs(++printed);
        ASSERT_EQ(pdfs.size(), printed);
        const std::vector<QImage> shown = pictures(pdfs.last());
        ASSERT_EQ(shown.size(), 1u);   // the template's only picture view, Picture9
        const Ink ink = inkOf(shown[0]);
        if (c.marks >= 0) EXPECT_EQ(ink.marks, c.marks);
        else EXPECT_GT(ink.marks, 0);
        EXPECT_FALSE(ink.touchesEdge) << shown[0].width() << " x " << shown[0].height();
    }
}

// The same order prints the same page whatever the DPI class of the seller's screen.
TEST_F(PrintLibraryTest, PrintedPageDoesNotDependOnTheScreen)
{
    const int order = addOrder(thermalOrder + QStringLiteral(",type='cod',代收金额=99"));
    ASSERT_EQ(taskKeys(20, 0, "0", ""), 0);
    std::vector<QImage> printed;
    for (int dpiClass : {0, 1, 3}) {
        EXPECT_EQ(taskKeys(23, 1, QString::number(order), QString(), 1, dpiClass), 1);
        const QStringList pdfs = printedPdfs(int(printed.size()) + 1);
        ASSERT_EQ(pdfs.size(), qsizetype(printed.size()) + 1);
        printed.push_back(pages(pdfs.last()).at(0));
    }
    EXPECT_EQ(printed[1], printed[0]);
    EXPECT_EQ(printed[2], printed[0]);
}
