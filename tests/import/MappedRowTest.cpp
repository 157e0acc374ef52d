// Source rows made into order rows: phones, carried recipient values, cash on
// delivery, carrier and waybill clean-up, generated order numbers.
#include "MappedRow.h"
#include <gtest/gtest.h>

namespace {
const qint64 seconds = 1700000000;   // 2023-11-14 22:13:20

// Rows whose quantity and money columns are numeric, as in the order table.
MappedRowBuilder builder(const QStringList& mapping)
{
    std::vector<TFieldType> types;
    for (const char* column : importedColumns()) {
        const QString name = QString::fromUtf8(column);
        types.push_back(name == "数量" || name == "代收金额" || name == "付款总额" ? TFieldType::ftFloat : TFieldType::ftString);
    }
    return MappedRowBuilder(mapping, "OTHERS", types);
}

// The row's values by column name, as texts.
struct NamedRow : MappedOrder {
    QString operator[](const char* column) const { return text(importedSlot(QString::fromUtf8(column))); }
    bool contains(const char* column) const { return has(importedSlot(QString::fromUtf8(column))); }
};
}

TEST(MappedRow, Phones)
{
    struct Case {
        const char* cell;
        const char* mobile;
        const char* landline;
        const char* phone;
    } cases[] = {
        {"13800000000 021-5555", "13800000000", "021-5555", "13800000000 021-5555"},
        {"0571-8888", "", "0571-8888", "0571-8888"},
        {"13800000000，13900000000", "13800000000", "", "13800000000"},
        {"021-1,13700000000", "13700000000", "021-1", "13700000000 021-1"},
    };
    for (const Case& c : cases) {
        MappedRowBuilder b = builder({"姓名", "电话"});
        NamedRow row;
        ASSERT_TRUE(b.build({"张三", QString::fromUtf8(c.cell)}, 1, seconds, 0, row));
        EXPECT_EQ(row["手机"], QString::fromUtf8(c.mobile)) << c.cell;
        EXPECT_EQ(row["固话"], QString::fromUtf8(c.landline)) << c.cell;
        EXPECT_EQ(row["电话"], QString::fromUtf8(c.phone)) << c.cell;
    }
}

TEST(MappedRow, LinesOfOneOrderCarryTheRecipientAndCashOnDelivery)
{
    MappedRowBuilder b = builder({"订单号", "姓名", "地址", "电话", "品名", "数量", "代收金额", "付款总额", "", "快递", "快递单号"});
    NamedRow first, second, third;
    ASSERT_TRUE(b.build({"'A1", " 李四 ", "浙江省杭州市西湖区文三路1号", "13811112222", "T恤", "2", "25", "", "忽略",
                         "EMS", "No:'9876"},
                        1, seconds, 0, first));
    ASSERT_TRUE(b.build({"A1", "", "", "", "裤子", "", "0", "30", "", "中通快递", ""}, 2, seconds, 0, second));
    ASSERT_TRUE(b.build({"", "", "", "", "帽子", "abc", "", "", "", "", ""}, 7, seconds, 1234, third));

    EXPECT_EQ(first["订单号"], "A1");
    EXPECT_EQ(first["tid"], "A1");
    EXPECT_EQ(first["姓名"], "李四");
    EXPECT_EQ(first["name"], "李四");
    EXPECT_EQ(first["付款总额"], "25");
    EXPECT_EQ(first["type"], "cod");
    EXPECT_EQ(first["cod"], "-1");
    EXPECT_EQ(first["快递"], "EMS");
    EXPECT_EQ(first["快递单号"], "9876");
    EXPECT_EQ(first["总数量"], "2");
    EXPECT_EQ(first["内件信息"], "-");
    EXPECT_EQ(first["statu"], "等待发货");
    EXPECT_EQ(first["channel"], "OTHERS");
    EXPECT_EQ(first["gid"], "0");
    EXPECT_EQ(first["orderno"], "1");
    EXPECT_EQ(first["creatime"], "2023-11-14 22:13:20");
    EXPECT_FALSE(first.contains("ordercount"));

    // The second line names only goods: the recipient comes from the line above.
    EXPECT_EQ(second["姓名"], "李四");
    EXPECT_EQ(second["地址"], "浙江省杭州市西湖区文三路1号");
    EXPECT_EQ(second["手机"], "13811112222");
    EXPECT_EQ(second["电话"], "13811112222");
    EXPECT_EQ(second["付款总额"], "30");
    EXPECT_FALSE(second.contains("type"));
    EXPECT_EQ(second["数量"], "1");
    EXPECT_EQ(second["快递"], "中通");

    // No order number: the seconds, the row count in three digits, the tick's last two.
    EXPECT_EQ(third["订单号"], "170000000000734");
    EXPECT_EQ(third["tid"], third["订单号"]);
    NamedRow apostrophe;
    ASSERT_TRUE(b.build({"'", "", "", "", "袜子", "", "", "", "", "", ""}, 8, seconds, 1299, apostrophe));
    EXPECT_EQ(apostrophe["tid"], "170000000000899");
    // A quantity that is no number is dropped: the row counts 1.
    EXPECT_EQ(third["数量"], "1");
    EXPECT_EQ(third["姓名"], "李四");
}

TEST(MappedRow, ARowWithoutValuesEndsTheImport)
{
    MappedRowBuilder b = builder({"姓名", "电话"});
    NamedRow row;
    EXPECT_FALSE(b.build({" ", "\t"}, 1, seconds, 0, row));
    EXPECT_FALSE(b.build({}, 1, seconds, 0, row));
    // Cells of columns not imported still count as values; past the mapping's end too.
    EXPECT_TRUE(b.build({"", "", "x"}, 1, seconds, 0, row));
}
