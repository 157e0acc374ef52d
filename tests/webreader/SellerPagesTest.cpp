// Reading the seller pages' text: the list page's orders and item values, and an order's
// detail page into rows, with the state table and the address line rules.
#include "Gbk.h"
#include "SellerPageText.h"
#include "SellerPages.h"
#include <gtest/gtest.h>
#include <optional>

namespace {

// The value a row writes into a column; nothing when it leaves the column alone.
std::optional<QString> value(const PageRow& row, const char* column)
{
    // A column written twice gives its last value. A column written as empty text is not the same
    // as one left alone, and the tests below rely on telling them apart.
    std::optional<QString> found;
    for (const auto& [name, v] : row.values)
        if (name == QString::fromUtf8(column)) found = v;
    return found;
}

DetailLine line(const QString& oid, const QString& state = QStringLiteral("未发货"), QStringList variant = {})
{
    return {oid, QStringLiteral("59.00"), QStringLiteral("2"), state, variant,
            QStringLiteral("\\/\\/img.example\\/") + oid + QStringLiteral(".jpg_sum.jpg")};
}

OrderPage read(const DetailOrder& order, const QString& orderId = QStringLiteral("1001"),
               const QStringList& codes = {"C1", "C2", "C3"})
{
    // Starts at 0 for each page read here, so the rows take their codes from the front of the
    // list: the first row C1, the second C2.
    int itemPos = 0;
    return readOrderPage(toGbk(detailText(order)), orderId, 5, codes, itemPos);
}

}

// A flag that is not a digit counts as 0, as the x of order 1002 shows. The item values of all
// orders go into one flat list of 1 + 3 + 0 entries. The empty one keeps its place, since dropping
// it would shift the codes of the lines behind it.
TEST(SoldListTest, ReadsIdsFlagsAndItemValuesInPageOrder)
{
    const SoldList list = readSoldList(toGbk(soldListText(
        {{"1001", '1', {"A"}}, {"1002", 'x', {"B1", "", "B3"}}, {"1003", '3', {}}}, QStringLiteral("3"))));
    EXPECT_TRUE(list.totalFound);
    EXPECT_EQ(list.total, QStringLiteral("3"));
    EXPECT_EQ(list.orderIds, QStringList({"1001", "1002", "1003"}));
    EXPECT_EQ(list.flags, QList<int>({1, 0, 3}));
    EXPECT_EQ(list.itemCodes, QStringList({"A", "B1", "", "B3"}));
}

// The text does hold a total and an order id, yet neither is taken from so short a page.
TEST(SoldListTest, APageShorterThanItsHeadHoldsNoOrders)
{
    const SoldList list = readSoldList(toGbk(QStringLiteral("已卖出 \"totalNumber\\\":3, 1},\\\"id\\\":\\\"1001\\\"")));
    EXPECT_FALSE(list.totalFound);
    EXPECT_TRUE(list.orderIds.isEmpty());
}

// Twenty orders of twelve values make 240. Even the fifteen orders kept would bring 180, so the
// limit of 150 values has to act on its own.
TEST(SoldListTest, NeverHoldsMoreThanFifteenOrdersOrAHundredAndFiftyValues)
{
    std::vector<ListedOrder> orders;
    for (int i = 0; i < 20; ++i) orders.push_back({QString::number(2000 + i), '0', QStringList(12, QStringLiteral("v"))});
    const SoldList list = readSoldList(toGbk(soldListText(orders, QStringLiteral("20"))));
    EXPECT_EQ(list.orderIds.size(), maxListedOrders);
    EXPECT_EQ(list.itemCodes.size(), maxItemValues);
}

// An order's lines become rows that repeat its id and payment time, while its money must count
// only once when rows are summed. The first row therefore carries the total of 128.00 and the
// others 0.
TEST(OrderPageTest, ThreeLinesGiveThreeRowsSharingTheOrderValues)
{
    DetailOrder order;
    order.memo = QStringLiteral("送小礼物");
    order.message = QStringLiteral("尽快发货");
    order.lines = {line("1001", "未发货", {"颜色:红", "尺码:XL"}), line("2002"), line("2003", "未发货", {"蓝"})};
    const OrderPage page = read(order);
    ASSERT_TRUE(page.readable);
    ASSERT_EQ(page.rows.size(), 3u);
    const QStringList oids = {"1001", "2002", "2003"};
    // The parts of a variant are joined without a separator. The second line has none, so its
    // column is left alone, not written as empty text.
    const QStringList variants = {"颜色:红尺码:XL", "", "蓝"};
    for (int k = 0; k < 3; ++k) {
        const PageRow& r = page.rows[size_t(k)];
        SCOPED_TRACE(k);
        EXPECT_EQ(r.oid, oids[k]);
        EXPECT_EQ(value(r, "orderno"), QString::number(k + 1));
        EXPECT_EQ(value(r, "ordercount"), QStringLiteral("1"));
        EXPECT_EQ(value(r, "tid"), QStringLiteral("1001"));
        EXPECT_EQ(value(r, "单价"), QStringLiteral("59.00"));
        EXPECT_EQ(value(r, "数量"), QStringLiteral("2"));
        EXPECT_EQ(value(r, "品名"), QStringLiteral("红色T恤"));
        EXPECT_EQ(value(r, "付款总额"), k == 0 ? QStringLiteral("128.00") : QStringLiteral("0"));
        EXPECT_EQ(value(r, "pic"), "http://img.example/" + oids[k] + ".jpg");
        EXPECT_EQ(value(r, "商家编码"), QStringList({"C1", "C2", "C3"})[k]);
        // Marks the second and later rows of an order; the first row leaves the column unset.
        EXPECT_EQ(value(r, "odlb"), k == 0 ? std::nullopt : std::optional(QStringLiteral("2")));
        EXPECT_EQ(value(r, "规格"), k == 1 ? std::nullopt : std::optional(variants[k]));
        EXPECT_EQ(value(r, "内件信息"), QStringLiteral("-"));
        EXPECT_EQ(value(r, "paytime"), QStringLiteral("2024-05-03 10:05:00"));
        // Flag, memo, message and postage belong to the order's first row only.
        EXPECT_EQ(value(r, "卖家备注").has_value(), k == 0);
        EXPECT_EQ(value(r, "运费").has_value(), k == 0);
    }
    EXPECT_EQ(value(page.rows[0], "卖家备注"), QStringLiteral("送小礼物"));
    EXPECT_EQ(value(page.rows[0], "买家留言"), QStringLiteral("尽快发货"));
    EXPECT_EQ(value(page.rows[0], "运费"), QStringLiteral("12"));
    EXPECT_EQ(value(page.rows[0], "旗帜"), QStringLiteral("5"));
}

// The postage decides whether a page counts as a detail page. Text without a number makes it
// unreadable, while 0.00 is a valid postage.
TEST(OrderPageTest, APageWithoutPostageIsNotTheDetailPageAndAMissingPaymentTimeIsTheCreation)
{
    DetailOrder order;
    order.lines = {line("1001")};
    order.postage = QStringLiteral("免运费");
    EXPECT_FALSE(read(order).readable);

    order.postage = QStringLiteral("0.00");
    // With no payment time, pay_time takes the creation at 10:00:00, where the paid order above
    // has 10:05:00 in paytime.
    order.paid.clear();
    const OrderPage page = read(order);
    ASSERT_EQ(page.rows.size(), 1u);
    EXPECT_EQ(value(page.rows[0], "pay_time"), QStringLiteral("2024-05-03 10:00:00"));
    // An empty memo leaves its column unset, so the row writes nothing there.
    EXPECT_FALSE(value(page.rows[0], "卖家备注").has_value());
    EXPECT_FALSE(value(page.rows[0], "odlb").has_value());
}

TEST(OrderPageTest, ATruncatedPageGivesNoRowOrARowOfWhatItHolds)
{
    DetailOrder order;
    order.lines = {line("1001"), line("2002")};
    const QByteArray whole = toGbk(detailText(order));
    // Because the step is odd, cuts can fall inside a two-byte character as well as between
    // fields. The reader must stay within the shortened text and never give more rows than the
    // order has lines.
    for (qsizetype cut = 0; cut < whole.size(); cut += 7) {
        int itemPos = 0;
        // The list of codes is empty as well, so a row has to cope with finding no item code at
        // its position.
        const OrderPage page = readOrderPage(whole.left(cut), QStringLiteral("1001"), 0, {}, itemPos);
        EXPECT_LE(page.rows.size(), 2u);
    }
}

// A nullopt means the reader must not write that column at all. printed tells whether printime is
// set, and it is then the order's creation time.
struct StateCase {
    const char* state;
    std::optional<QString> statu;
    std::optional<QString> refund;
    std::optional<QString> outb;
    bool printed;
};

class StateTableTest : public ::testing::TestWithParam<StateCase> {};

TEST_P(StateTableTest, StateTextGivesTheOrderState)
{
    const StateCase& c = GetParam();
    DetailOrder order;
    order.lines = {line("1001", QString::fromUtf8(c.state))};
    const OrderPage page = read(order);
    ASSERT_EQ(page.rows.size(), 1u);
    const PageRow& r = page.rows[0];
    EXPECT_EQ(value(r, "statu"), c.statu);
    EXPECT_EQ(value(r, "退款"), c.refund);
    EXPECT_EQ(value(r, "outb"), c.outb);
    EXPECT_EQ(value(r, "printime"), c.printed ? std::optional(QStringLiteral("2024-05-03 10:00:00")) : std::nullopt);
}

// 未确认收货 and 已确认收货 share the words 确认收货 but mean shipped and completed, so matching on the shared
// part would mix them up. An unknown text such as 交易关闭中 leaves the state unset, while an empty one
// counts as waiting. Only 未发货, 未付款 and 已取消 leave printime unset.
INSTANTIATE_TEST_SUITE_P(
    States, StateTableTest,
    ::testing::Values(StateCase{"未发货", "等待发货", std::nullopt, std::nullopt, false},
                      // Still to be copied to the history: state 1, not the archived 2.
                      StateCase{"已确认收货", "已成功", std::nullopt, "1", true},
                      StateCase{"退款中", "等待发货", "已申请", std::nullopt, true},
                      StateCase{"未确认收货", "已发货", std::nullopt, std::nullopt, true},
                      StateCase{"未付款", "待付款", std::nullopt, std::nullopt, false},
                      StateCase{"已取消", "已关闭", std::nullopt, std::nullopt, false},
                      StateCase{"", "等待发货", std::nullopt, std::nullopt, true},
                      StateCase{"交易关闭中", std::nullopt, std::nullopt, std::nullopt, true}));

struct AddressCase {
    const char* line;
    QStringList expected;   // 电话, 手机, 固话, 地址, 省, 城市, 区, town, 详细地址
};

class AddressLineTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(AddressLineTest, FieldsGoToTheirColumns)
{
    DetailOrder order;
    order.addressLine = QString::fromUtf8(GetParam().line);
    order.lines = {line("1001")};
    const OrderPage page = read(order);
    ASSERT_EQ(page.rows.size(), 1u);
    QStringList got;
    // Must follow the order of the columns named at AddressCase::expected, because the two lists
    // are compared position by position. The marker shows a column never written, which an empty
    // string would hide.
    for (const char* column : {"电话", "手机", "固话", "地址", "省", "城市", "区", "town", "详细地址"})
        got << value(page.rows[0], column).value_or(QStringLiteral("<unset>"));
    EXPECT_EQ(got, GetParam().expected);
    EXPECT_EQ(value(page.rows[0], "姓名"), QStringLiteral("张三"));
}

// A leading 86- is dropped from the mobile number. With both numbers present 电话 holds the
// landline, a space and the mobile; with neither, only the space is left. 余杭镇 stands where a
// district would, but goes to town and leaves 区 empty. The full address keeps its trailing space.
// A line with only a name still writes all nine columns.
INSTANTIATE_TEST_SUITE_P(
    Lines, AddressLineTest,
    ::testing::Values(
        AddressCase{"张三，86-13800001111，浙江省 杭州市 西湖区 西溪街道 文三路1号 ，",
                    {"13800001111", "13800001111", "", "浙江省 杭州市 西湖区 西溪街道 文三路1号 ", "浙江省", "杭州市",
                     "西湖区", "西溪街道", "文三路1号"}},
        AddressCase{"张三，13800001111，0571-88886666，浙江省 杭州市 余杭镇 文一路2号 ，",
                    {"0571-88886666 13800001111", "13800001111", "0571-88886666", "浙江省 杭州市 余杭镇 文一路2号 ",
                     "浙江省", "杭州市", "", "余杭镇", "文一路2号"}},
        AddressCase{"张三，0571-88886666，浙江省 杭州市 西湖区 西溪街道 文三路1号 ，",
                    {"0571-88886666", "", "0571-88886666", "浙江省 杭州市 西湖区 西溪街道 文三路1号 ", "浙江省",
                     "杭州市", "西湖区", "西溪街道", "文三路1号"}},
        AddressCase{"张三，", {" ", "", "", "", "", "", "", "", ""}}));
