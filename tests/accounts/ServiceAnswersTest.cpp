// Reading the relay's shop profile and the gateway's subscription answer into the
// shop row's columns.
#include "Gbk.h"
#include "ServiceAnswers.h"
#include <gtest/gtest.h>

namespace {
QByteArray gbkText(const char* utf8) { return toGbk(QString::fromUtf8(utf8)); }
QString u(const char* utf8) { return QString::fromUtf8(utf8); }
}

TEST(ShopAnswer, NickDecidesWhetherTheShopWasAuthorised)
{
    EXPECT_EQ(shopNick(gbkText(R"({"nick":"小店","user_id":1})")), u("小店"));
    EXPECT_FALSE(shopNick(gbkText(R"({"error":"invalid session"})")));
    EXPECT_FALSE(shopNick(QByteArray()));
}

TEST(ShopAnswer, AddressContactAndTypeAreRead)
{
    RowValues row{{u("区县"), u("旧区")}, {u("邮编"), "100000"}, {u("街道"), u("旧街")}};
    readShopAnswer(gbkText(R"({"nick":"n","user_id":2088123,"x":"y"},"type":"B","addr":"文一路1号","city":"杭州市",)"
                           R"("contact_name":"张三","mobile_phone":"13900000001","phone":"0571-1","province":"浙江省"})"),
                   row);
    EXPECT_EQ(row[u("seller_id")], "2088123");  // the relay's text up to the brace holds more than the number
    EXPECT_EQ(row[u("type")], "TM");
    EXPECT_EQ(row[u("lb")], u("天猫"));
    EXPECT_EQ(row[u("详址")], u("文一路1号"));
    EXPECT_EQ(row[u("地址")], u("文一路1号"));
    EXPECT_EQ(row[u("城市")], u("杭州市"));
    EXPECT_EQ(row[u("city")], u("杭州市"));
    EXPECT_EQ(row[u("省")], u("浙江省"));
    EXPECT_EQ(row[u("姓名")], u("张三"));
    EXPECT_EQ(row[u("电话")], u("13900000001 0571-1"));
    EXPECT_EQ(row[u("区县")], "");       // absent country clears the district
    EXPECT_EQ(row[u("邮编")], "100000"); // other absent keys keep their column
    EXPECT_EQ(row[u("街道")], u("旧街"));
    EXPECT_EQ(row[u("town")], u("旧街"));
}

TEST(ShopAnswer, SenderProfileOverridesAndNullIsEmpty)
{
    RowValues row;
    readShopAnswer(gbkText(R"({"nick":"n","type":"C","addr":"A1","mobile_phone":"1"} {'name':'李四','unit':'null',)"
                           R"('addr':'B2','phon':'0','zip':'310000','sign':'s','url':'u','cust1':'c1','cust2':'c2',)"
                           R"('mob':'139','star':'杭州','mp':'139 0','mem':'m'})"),
                   row);
    EXPECT_EQ(row[u("type")], "TB");
    EXPECT_EQ(row[u("lb")], u("淘宝"));
    EXPECT_EQ(row[u("姓名")], u("李四"));
    EXPECT_EQ(row[u("单位名称")], "");
    EXPECT_EQ(row[u("地址")], "B2");
    EXPECT_EQ(row[u("详址")], "A1");
    EXPECT_EQ(row[u("手机")], "139");
    EXPECT_EQ(row[u("电话")], "139 0");
    EXPECT_EQ(row[u("始发地")], u("杭州"));
    EXPECT_EQ(row[u("备注")], "m");
}

TEST(SubscriptionAnswer, FirstAddressIsTakenAndAbsentKeysFollowTheirRule)
{
    RowValues row{{u("详址"), u("旧址")}, {u("省"), u("旧省")}, {u("快递"), "YTO"}, {u("城市"), u("旧城")}};
    readSubscriptionAnswer(gbkText(R"({"success":true,"waybill_apply_subscription_cols":[{"town":"蒋村",)"
                                   R"("district":"西湖区"},{"district":"余杭区","city":"杭州市"}]})"),
                           row);
    EXPECT_EQ(row[u("区县")], u("西湖区"));
    EXPECT_EQ(row[u("城市")], u("杭州市"));
    EXPECT_EQ(row[u("街道")], u("蒋村"));
    EXPECT_EQ(row[u("详址")], u("旧址"));
    EXPECT_EQ(row[u("省")], u("旧省"));
    EXPECT_EQ(row[u("快递")], "YTO");  // no carrier code in the answer: the column keeps its own

    RowValues empty{{u("城市"), u("旧城")}};
    readSubscriptionAnswer(gbkText(R"({"cpCode":"ZTO"})"), empty);
    EXPECT_EQ(empty[u("快递")], "ZTO");
    EXPECT_EQ(empty[u("城市")], "");
}

TEST(SubscriptionAnswer, FalseCountsOnlyNearTheStart)
{
    EXPECT_TRUE(subscriptionRefused(R"({"success":"false","errorCode":"S12"})"));
    EXPECT_FALSE(subscriptionRefused(R"({"success":"true","result":{"x":"false"}})"));
}
