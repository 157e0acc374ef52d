// The divisions an imported address is split into, the composed address of a file
// that gives the parts, and the district key, against a small region table.
#include "ADODB.h"
#include "ConnectionStrings.h"
#include "ImportAddress.h"
#include "RegionTable.h"
#include "TestPaths.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// GoogleTest makes a new fixture for each test, so the code table is reloaded every time. The
// expected provinces and district keys rest on its five rows; adding, dropping or reordering one
// here can change cases in SplitsOneAddressText and DistrictKey.
class ImportAddressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        connection_ = std::make_unique<TADOConnection>();
        connection_->SetConnectionString(orderDbConnectionString(dir_.path(), QString()));
        connection_->Open();
        TADOQuery q;
        q.SetConnection(connection_.get());
        // The delete runs first, so no row the table held before takes part. 芙蓉区 goes in as the
        // second 长沙市 row, the one DistrictKey expects when a district matches nothing.
        for (const char* sql : {
                 "delete from code",
                 "insert into code (省份,城市,地区) values ('湖南省','长沙市','岳麓区')",
                 "insert into code (省份,城市,地区) values ('湖南省','长沙市','芙蓉区')",
                 "insert into code (省份,城市,地区) values ('湖南省','长沙市','岳麓山区')",
                 "insert into code (省份,城市,地区) values ('浙江省','杭州市','西湖区')",
                 "insert into code (省份,城市,地区) values ('上海','上海市','浦东新区')",
             }) {
            q.SQL()->SetText(QString::fromUtf8(sql));
            q.ExecSQL();
        }
        // Made once the rows are in, so it finds the full table whether it reads it now or at a
        // lookup.
        regions_ = std::make_unique<RegionTable>(*connection_);
    }

    // Members are destroyed in reverse order: the region table first, then the connection it was
    // made from, and the folder last. Keep this order of declaration.
    TempProgramDir dir_;
    std::unique_ptr<TADOConnection> connection_;
    std::unique_ptr<RegionTable> regions_;
};

TEST_F(ImportAddressTest, SplitsOneAddressText)
{
    // An empty string here is an expectation too: 北京市朝阳区建国路88号 must give an empty town, with the
    // street starting right after 朝阳区.
    const struct {
        const char *address, *province, *city, *district, *town, *street;
    } cases[] = {
        {"广东省深圳市南山区粤海街道科技园路1号", "广东省", "深圳市", "南山区", "粤海街道", "科技园路1号"},
        {"北京市朝阳区建国路88号", "北京市", "北京市", "朝阳区", "", "建国路88号"},
        {"北京朝阳区建国路88号", "北京市", "北京市", "朝阳区", "", "建国路88号"},
        {"重庆市 渝中区 解放碑1号", "重庆市", "重庆市", "渝中区", "", "解放碑1号"},   // no blank left before 渝中区
        {"长沙市岳麓区麓山南路1号", "湖南省", "长沙市", "岳麓区", "", "麓山南路1号"},   // province by its city
        {"湖南长沙市岳麓区麓山南路1号", "湖南", "长沙市", "岳麓区", "", "麓山南路1号"},
        {"黑龙江哈尔滨市南岗区西大直街1号", "黑龙江", "哈尔滨市", "南岗区", "", "西大直街1号"},
        {"内蒙古包头市昆都仑区钢铁大街1号", "内蒙古", "包头市", "昆都仑区", "", "钢铁大街1号"},
        {"四川省成都市双流县东升镇白河路1号", "四川省", "成都市", "双流县", "东升镇", "白河路1号"},
        {"江苏省苏州市昆山市玉山镇前进路1号", "江苏省", "苏州市", "昆山市", "玉山镇", "前进路1号"},
        {"浙江省杭州市阳光小区5栋", "浙江省", "杭州市", "", "", "阳光小区5栋"},         // 小区 is no district
        {"浙江省 杭州 西湖区 文三路", "浙江省", "杭州", "西湖区", "", "文三路"},
        // A province named before a blank is no municipality and stays out of the city.
        {"江苏 南京市 鼓楼区 中山路1号", "江苏", "南京市", "鼓楼区", "", "中山路1号"},
        {"广东深圳市宝安区西乡街道宝源路1号", "广东", "深圳市", "宝安区", "西乡", "街道宝源路1号"},
        {"西藏自治区拉萨市城关区北京中路1号", "西藏自治区", "拉萨市", "城关区", "", "北京中路1号"},
        {"O'Neil路1号", "O'Ne", "", "", "", "il路1号"},   // a quote in the province looked up is just a character
    };
    for (const auto& c : cases) {
        // Only the whole address is filled in, so the parts compared below must all come from
        // splitting it.
        ImportedAddress row;
        row.address = QString::fromUtf8(c.address);
        normaliseImportedAddress(row, *regions_);
        // Compared as one list, so when a character slips from one part into the next, the failure
        // shows both parts.
        const QStringList got{row.province, row.city, row.district, row.town, row.street};
        const QStringList want{QString::fromUtf8(c.province), QString::fromUtf8(c.city), QString::fromUtf8(c.district),
                               QString::fromUtf8(c.town), QString::fromUtf8(c.street)};
        EXPECT_EQ(got, want) << c.address;
        EXPECT_EQ(row.address, QString::fromUtf8(c.address)) << "the whole address stays as given";
    }
}

TEST_F(ImportAddressTest, ComposesTheAddressFromItsParts)
{
    // The initialisers run address, province, city, district, town, street. The address is empty,
    // so it has to be composed. The province is empty as well and is expected to become 上海市, equal
    // to the city, yet the composed address must name it once, not as 上海市上海市.
    ImportedAddress shanghai{{}, {}, QStringLiteral("上海市"), QStringLiteral("浦东新区"), {}, QStringLiteral("世纪大道1号")};
    normaliseImportedAddress(shanghai, *regions_);
    EXPECT_EQ(shanghai.province, QStringLiteral("上海市"));
    EXPECT_EQ(shanghai.address, QStringLiteral("上海市浦东新区世纪大道1号"));

    // Province and city differ here, so both are written, and the town goes between district and
    // street, without blanks.
    ImportedAddress full{{}, QStringLiteral("浙江省"), QStringLiteral("杭州市"), QStringLiteral("西湖区"),
                         QStringLiteral("留下街道"), QStringLiteral("1号")};
    normaliseImportedAddress(full, *regions_);
    EXPECT_EQ(full.address, QStringLiteral("浙江省杭州市西湖区留下街道1号"));
}

TEST_F(ImportAddressTest, EmptyStreetFallsBackToTownThenAFullWidthSpace)
{
    // A town alone is copied into the street. With no town either, the street becomes one U+3000
    // character, so it still isn't empty. A street that is given stays, even with a town beside
    // it.
    ImportedAddress withTown{{}, {}, {}, {}, QStringLiteral("玉山镇"), {}};
    fillEmptyStreet(withTown);
    EXPECT_EQ(withTown.street, QStringLiteral("玉山镇"));
    ImportedAddress bare;
    fillEmptyStreet(bare);
    EXPECT_EQ(bare.street, QStringLiteral("\u3000"));
    ImportedAddress given{{}, {}, {}, {}, QStringLiteral("玉山镇"), QStringLiteral("前进路")};
    fillEmptyStreet(given);
    EXPECT_EQ(given.street, QStringLiteral("前进路"));
}

TEST_F(ImportAddressTest, DistrictKey)
{
    const struct {
        const char *city, *district;
        // Three outcomes: nullopt expects no key at all, an empty string expects a key that is
        // there but empty, and other text is the key itself.
        std::optional<const char*> key;
    } cases[] = {
        {"长沙市", "岳麓区", std::nullopt},   // a district the table lists
        {"长沙市", "岳麓新区", "岳麓"},        // its first two characters match a listed one
        {"长沙市", "", "芙蓉区"},             // the second district listed
        {"长沙市", "望城区", "芙蓉区"},
        {"杭州市", "余杭区", "西湖区"},        // the only one listed
        {"无此市", "某区", ""},
        {"长沙市'", "岳麓区", ""},            // a quote in the city asks for nothing
    };
    for (const auto& c : cases) {
        const std::optional<QString> key = districtKey(QString::fromUtf8(c.city), QString::fromUtf8(c.district), *regions_);
        // This asks whether the optional is set, not whether its text is empty, so the two cases
        // expecting "" are compared here as well.
        if (c.key) EXPECT_EQ(key, std::optional<QString>(QString::fromUtf8(*c.key))) << c.city << c.district;
        else EXPECT_FALSE(key.has_value()) << c.city << c.district;
    }
}

} // namespace
