// The order of a page set's events and what handlers change in them.
#include "ReportFixture.h"
#include <gtest/gtest.h>

namespace {
const QString Schema = QStringLiteral(
    "create table shou (id integer primary key, tid text, 姓名 text, 代收金额 real);"
    "insert into shou values (1,'T1','张三',25),(2,'T2','李四',0);"
    "create table goods (tid text, orderno integer, 品名 text);"
    "insert into goods values ('T1',1,'苹果'),('T1',2,'香蕉'),('T2',1,'橙子');");

QString goodsOf(const QString& tid)
{
    return QStringLiteral("select 品名 from goods where tid='%1' order by orderno").arg(tid);
}

// A delivery note: the order's name on the page, its goods in a master band.
ReportTemplate deliveryNote()
{
    ReportTemplate t = onePage({memoView(QStringLiteral("memo1"), 5000, 5000, 60000, 6000, QStringLiteral("[姓名]"))});
    ReportPage& page = t.pages[0];
    page.marginTop = 20000;
    page.marginBottom = 10000;
    page.bands.push_back({BandKind::MasterHeader, 6000, {}, {memoView(QStringLiteral("head"), 5000, 0, 60000, 6000, QStringLiteral("品名"))}});
    page.bands.push_back({BandKind::MasterData, 6000, QStringLiteral("发货明细"), {memoView(QStringLiteral("item"), 5000, 0, 60000, 6000, QStringLiteral("[品名]"))}});
    page.bands.push_back({BandKind::MasterFooter, 6000, {}, {memoView(QStringLiteral("foot"), 5000, 0, 60000, 6000, QStringLiteral("完"))}});
    return t;
}

struct NoteFixture {
    ScratchDb db{Schema};
    std::unique_ptr<TADOQuery> orders = db.query(QStringLiteral("select * from shou order by id"));
    std::unique_ptr<TADOQuery> goods = db.query(goodsOf(QStringLiteral("none")));
    Report report;

    NoteFixture()
    {
        report.Template() = deliveryNote();
        report.AddDataSet(QStringLiteral("收方"), orders.get());
        report.AddDataSet(QStringLiteral("发货明细"), goods.get());
        report.SetMainDataSet(QStringLiteral("收方"));
    }
};
}

TEST(ReportEvents, GoodsRequeriedInTheFirstEventPrint)
{
    NoteFixture f;
    int events = 0;
    f.report.OnBeforePrint = [&](ReportView&) {
        if (events++ == 0) requery(*f.goods, goodsOf(f.orders->FieldByName(QStringLiteral("tid"))->AsString()));
    };
    const auto pages = f.report.Prepare();
    EXPECT_EQ(placedTexts(pages, QStringLiteral("item")), (QStringList{QStringLiteral("苹果"), QStringLiteral("香蕉")}));

    // The next order's page set: the first event again comes before the band is laid out.
    f.orders->Next();
    events = 0;
    EXPECT_EQ(placedTexts(f.report.Prepare(), QStringLiteral("item")), QStringList{QStringLiteral("橙子")});
}

TEST(ReportEvents, FirstEventComesBeforeAnyBandIsLaidOut)
{
    // The first view of all sits in the goods band itself, which is empty until the event.
    NoteFixture f;
    ReportPage& page = f.report.Template().pages[0];
    page.views.clear();
    page.bands = {page.bands[1]};
    bool first = true;
    f.report.OnBeforePrint = [&](ReportView&) {
        if (first) requery(*f.goods, goodsOf(QStringLiteral("T1")));
        first = false;
    };
    EXPECT_EQ(placedTexts(f.report.Prepare(), QStringLiteral("item")).size(), 2);
}

TEST(ReportEvents, EveryViewHasItsEventsOncePerPrintingInPrintOrder)
{
    NoteFixture f;
    requery(*f.goods, goodsOf(QStringLiteral("T1")));
    QStringList log;
    f.report.OnBeforePrint = [&](ReportView& v) { log << QStringLiteral("B ") + v.name; };
    f.report.OnAfterPrint = [&](ReportView& v) { log << QStringLiteral("A ") + v.name; };
    f.report.Prepare();
    EXPECT_EQ(log, (QStringList{"B memo1", "A memo1", "B head", "A head", "B item", "A item", "B item", "A item", "B foot", "A foot"}));
}

TEST(ReportEvents, ChangesMadeInAnEarlierEventApplyInTheSamePageSet)
{
    NoteFixture f;
    f.report.Template().pages[0].views.push_back(memoView(QStringLiteral("memo3"), 5000, 12000, 1000, 5000, QStringLiteral("旧")));
    ReportView pic = memoView(QStringLiteral("Picture9"), 0, 0, 10000, 10000);
    pic.kind = ViewKind::Picture;
    f.report.Template().pages[0].views.push_back(pic);
    QImage code(50, 90, QImage::Format_RGB32);
    code.fill(Qt::gray);
    f.report.OnBeforePrint = [&](ReportView& v) {
        if (v.name != QStringLiteral("memo1")) return;
        ReportView* memo3 = f.report.FindView(QStringLiteral("memo3"));
        memo3->width = 12965;
        memo3->text = QStringLiteral("代收货款");
        memo3->fill = QColor(100, 100, 100);
        f.report.FindView(QStringLiteral("Picture9"))->picture = code;
        // A view the template lacks: nothing happens.
        EXPECT_EQ(f.report.FindView(QStringLiteral("memo999")), nullptr);
    };
    const auto pages = f.report.Prepare();
    const auto memo3 = placed(pages, QStringLiteral("memo3"));
    ASSERT_EQ(memo3.size(), 1u);
    EXPECT_EQ(memo3[0].view.width, 12965);
    EXPECT_EQ(memo3[0].view.text, QStringLiteral("代收货款"));
    EXPECT_EQ(memo3[0].view.fill, QColor(100, 100, 100));
    EXPECT_EQ(placed(pages, QStringLiteral("Picture9"))[0].view.picture, code);

    // The width reaches the drawing: the grey fill now spans 12.965 mm.
    const QImage page = f.report.RenderImages(254).at(0);   // 10 pixels per mm
    EXPECT_EQ(page.pixelColor(50 + 125, 120 + 25), QColor(100, 100, 100));
    EXPECT_EQ(page.pixelColor(50 + 135, 120 + 25), QColor(Qt::white));
}

TEST(ReportEvents, ABandRunningOverPagesRepeatsItsHeaderAndKeepsTheCursor)
{
    // 100 x 180 mm with 20 mm top, 10 mm bottom margin; rows of 6 mm.
    QString values;
    for (int i = 1; i <= 40; ++i) values += QStringLiteral("%1(%2)").arg(i == 1 ? "" : ",").arg(i);
    ScratchDb many(QStringLiteral("create table goods (n integer); insert into goods values ") + values + QStringLiteral(";"));
    std::unique_ptr<TADOQuery> goods = many.query(QStringLiteral("select n as 品名 from goods order by n"));
    goods->SetRecNo(7);
    Report report;
    report.Template() = deliveryNote();
    // A 6 mm page footer ends the body at 164 mm.
    report.Template().pages[0].bands.push_back(
        {BandKind::PageFooter, 6000, {}, {memoView(QStringLiteral("pageFoot"), 5000, 0, 60000, 6000, QStringLiteral("第页"))}});
    report.AddDataSet(QStringLiteral("发货明细"), goods.get());
    const auto pages = report.Prepare();

    ASSERT_EQ(pages.size(), 2u);
    const auto heads = placed(pages, QStringLiteral("head"));
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_EQ(heads[1].page, 1);
    EXPECT_EQ(heads[1].view.top, 20000);
    const auto items = placed(pages, QStringLiteral("item"));
    ASSERT_EQ(items.size(), 40u);
    // 23 rows of 6 mm fit between the header and the footer, the rest follow the repeated header.
    EXPECT_EQ(items[22].page, 0);
    EXPECT_EQ(items[23].page, 1);
    EXPECT_EQ(items[23].view.top, 26000);
    const auto feet = placed(pages, QStringLiteral("pageFoot"));
    ASSERT_EQ(feet.size(), 2u);
    EXPECT_EQ(feet[0].view.top, 164000);
    EXPECT_EQ(feet[1].page, 1);
    EXPECT_EQ(items[39].view.text, QStringLiteral("40"));
    EXPECT_EQ(placed(pages, QStringLiteral("foot")).back().page, 1);
    // Page views print on every page; the caller's cursor is where it was.
    EXPECT_EQ(placed(pages, QStringLiteral("memo1")).size(), 2u);
    EXPECT_EQ(goods->RecNo(), 7);
}
