#include "FixedOrder.h"
#include "BarCode.h"
#include "TestPaths.h"
#include <QFile>
#include <QPainter>
#include <gtest/gtest.h>

const QString FixedWaybillNo = QStringLiteral("ZT7512345678901");
const QString FixedShopUrl = QStringLiteral("https://shop.example.com/fangfang");

namespace {
QString orderDatabase()
{
    QFile schema(sourceDir() + QStringLiteral("data/order.sql"));
    EXPECT_TRUE(schema.open(QIODevice::ReadOnly));
    return QString::fromUtf8(schema.readAll()) + QStringLiteral(R"(
        insert into shou (id, tid, gid, orderno, type, 姓名, 手机, 固话, 省, 城市, 区, 详细地址, 品名, 规格, 商家编码,
                          数量, 单价, 代收金额, 快递, 快递单号, 重量, 目的地, 目的地编码, 集包地, 买家留言, 卖家备注, 内件信息)
        values (1, '3290571846021', 1, 1, 'cod', '李小明', '13912345678', '0571-88886666', '浙江省', '杭州市', '西湖区',
                '文三路478号华星时代广场A座1203室', '纯棉短袖T恤', '白色 XL', 'TX-1001', 2, 59, 158, '中通快递',
                'ZT7512345678901 ZT7512345678902', 2, '杭州', '310-A01', '杭州转运中心', '请周末送货', '送小礼品', '服装'),
               (2, '3290571846021', 1, 2, 'cod', '李小明', '13912345678', '0571-88886666', '浙江省', '杭州市', '西湖区',
                '文三路478号华星时代广场A座1203室', '帆布托特包', '米色', 'BG-2002', 1, 40, 158, '中通快递',
                'ZT7512345678901 ZT7512345678902', 2, '杭州', '310-A01', '杭州转运中心', '请周末送货', '送小礼品', '服装');
    )");
}

// The shop's QR picture, as the program writes it beside itself.
QString writeShopQr(const QString& dir)
{
    const BarCodeSymbol qr = encodeBarCode(QStringLiteral("qr"), FixedShopUrl);
    const int module = 4, quiet = 4;
    QImage image((qr.columns + 2 * quiet) * module, (qr.rows + 2 * quiet) * module, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int row = 0; row < qr.rows; ++row)
        for (int column = 0; column < qr.columns; ++column)
            if (qr.at(column, row))
                painter.fillRect((column + quiet) * module, (row + quiet) * module, module, module, Qt::black);
    painter.end();
    const QString path = dir + QStringLiteral("qr.bmp");
    EXPECT_TRUE(image.save(path, "BMP"));
    return path;
}
}

const std::vector<ShippedTemplate>& shippedTemplates()
{
    static const std::vector<ShippedTemplate> all = [] {
        std::vector<ShippedTemplate> list;
        for (const char* id : {"zt76", "yt76", "st76", "yd76", "ht76", "sf76", "yz76", "ems76"})
            list.push_back({QLatin1String(id) + QStringLiteral(".rmf"), TemplateKind::Thermal});
        for (const char* id : {"zt01", "yt01", "st01", "yd01", "sf01", "ems01", "yz01"})
            list.push_back({QLatin1String(id) + QStringLiteral(".rmf"), TemplateKind::MultiPart});
        list.push_back({QStringLiteral("fh01.rmf"), TemplateKind::DeliveryNote});
        list.push_back({QStringLiteral("fh02.rmf"), TemplateKind::DeliveryNote});
        list.push_back({QStringLiteral("A4b.rmf"), TemplateKind::PickingList});
        return list;
    }();
    return all;
}

QString shippedTemplatePath(const QString& file) { return shippedDir() + QStringLiteral("rept/") + file; }

FixedOrder::FixedOrder() : db_(orderDatabase())
{
    order_ = db_.query(QStringLiteral("select * from shou where id=1"));
    goods_ = db_.query(QStringLiteral("select tid,品名,规格,商家编码,数量,单价 from shou where tid='3290571846021' order by orderno"));
    picking_ = db_.query(QStringLiteral("select 品名,商家编码,规格,sum(数量) as 数量 from shou where gid=1 group by 品名,商家编码,规格"));
    qrPath_ = writeShopQr(db_.dir());
}

void FixedOrder::load(Report& report, const ShippedTemplate& shipped, bool cashOnDelivery)
{
    report.LoadFromFile(shippedTemplatePath(shipped.file));
    const bool waybill = shipped.kind == TemplateKind::Thermal || shipped.kind == TemplateKind::MultiPart;
    if (waybill) report.LoadDictionary(shippedTemplatePath(QStringLiteral("dict.rmd")));
    report.AddDataSet(QStringLiteral("收方"), order_.get());
    report.AddDataSet(QStringLiteral("发货明细"), goods_.get());
    report.AddDataSet(QStringLiteral("备货单"), picking_.get());
    report.SetMainDataSet(QStringLiteral("收方"));
    if (shipped.kind == TemplateKind::PickingList) return;   // the picking list has no variables

    const std::pair<const char*, const char*> texts[] = {
        {"寄方.姓名", "王芳"}, {"寄方.地址", "上海市浦东新区张江路88号"}, {"寄方.电话", "13800001111"},
        {"寄方.签名", "王芳"}, {"寄方.店名", "芳芳小铺"}, {"始发地", "上海"}, {"自定义1", "易碎轻放"},
        {"自定义2", "请勿倒置"}, {"寄方.固话", "021-55556666"}, {"寄方.手机", "13800001111"},
        {"发件网点", "上海浦东"}, {"自定义", "七天无理由退换，有问题请联系旺旺"}, {"卖家旺旺", "fangfang"},
        {"日期", "2026/12/12"}, {"目的地", "杭州 310-A01"}, {"寄件日期", "2026/12/12"}};
    for (const auto& [name, value] : texts) report.SetVariable(QString::fromUtf8(name), QString::fromUtf8(value));
    report.SetVariable(QStringLiteral("网址"), FixedShopUrl);
    report.SetVariable(QStringLiteral("网店二维码"), qrPath_);
    report.SetVariable(QStringLiteral("年"), 2026);
    report.SetVariable(QStringLiteral("月"), 12);
    report.SetVariable(QStringLiteral("日"), 12);
    if (!waybill) return;

    auto setText = [&](const char* name, const QString& text) {
        if (ReportView* view = report.FindView(QLatin1String(name))) view->text = text;
    };
    setText("memo47", QStringLiteral("李小明  0571-****6666 139****5678"));
    if (shipped.kind != TemplateKind::Thermal) return;
    if (ReportView* cod = report.FindView(QStringLiteral("memo3"))) cod->width = cashOnDelivery ? 12965 : 0;
    setText("memo3", cashOnDelivery ? QStringLiteral("代收货款") : QString());
    setText("memo35", cashOnDelivery ? QStringLiteral("代收金额：") : QString());
    setText("memo36", cashOnDelivery ? QStringLiteral("[代收金额]元") : QString());
    if (!cashOnDelivery) setText("memo11", QStringLiteral("付款方式：寄付12.5元"));
    setText("memo18", QStringLiteral("1/2"));
    for (const char* number : {"memo24", "memo30", "bar1", "bar29"}) setText(number, FixedWaybillNo);
}
