/*
 * Builds a scratch database from the schema and one order, runs three queries on it, and hands
 * their results to a report as named data sets. The constructor does the queries once; load can
 * then be called for one template after another. The list of shipped templates stands apart from
 * the order and supplies the file names that load resolves under rept/.
 */
#include "FixedOrder.h"
#include "TestPaths.h"
#include <QFile>
#include <gtest/gtest.h>

namespace {
QString orderDatabase()
{
    QFile schema(sourceDir() + QStringLiteral("data/order.sql"));
    EXPECT_TRUE(schema.open(QIODevice::ReadOnly));
    // Both rows share tid and gid, which is what joins them into one order. The amount to collect,
    // 158, is the whole order's and stands on both: 2 x 59 + 1 x 40.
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
}

const std::vector<ShippedTemplate>& shippedTemplates()
{
    // Built on the first call and kept, so the returned reference stays valid. It holds 8 thermal,
    // 7 multi-part, 2 delivery-note and 1 picking-list entries.
    static const std::vector<ShippedTemplate> all = [] {
        std::vector<ShippedTemplate> list;
        for (const char* id : {"zt100", "yt100", "st100", "yd100", "ht100", "sf100", "yz100", "ems100"})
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

// db_ is declared before the queries, so it is built first and destroyed last.
FixedOrder::FixedOrder() : db_(orderDatabase())
{
    // The first goods row alone stands for the order, since the recipient and parcel columns are
    // the same in both.
    order_ = db_.query(QStringLiteral("select * from shou where id=1"));
    goods_ = db_.query(QStringLiteral("select tid,品名,规格,商家编码,数量,单价 from shou where tid='3290571846021' order by orderno"));
    // Sums quantities per distinct goods; here the groups hold one row each, giving 2 shirts and 1
    // bag.
    picking_ = db_.query(QStringLiteral("select 品名,商家编码,规格,sum(数量) as 数量 from shou where gid=1 group by 品名,商家编码,规格"));
}

void FixedOrder::load(Report& report, const ShippedTemplate& shipped)
{
    report.LoadFromFile(shippedTemplatePath(shipped.file));
    // The report gets plain pointers while this object keeps ownership, so it must stay alive as
    // long as the report uses them.
    report.AddDataSet(QStringLiteral("收方"), order_.get());
    report.AddDataSet(QStringLiteral("发货明细"), goods_.get());
    report.AddDataSet(QStringLiteral("备货单"), picking_.get());
    report.SetMainDataSet(QStringLiteral("收方"));
}
