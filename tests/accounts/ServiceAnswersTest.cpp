// Reading the relay's shop profile and the gateway's subscription answer into the
// shop row's columns: the same answer written compact, with blanks and line breaks,
// reordered or escaped gives the same row; one that cannot be read gives none.
#include "Gbk.h"
#include "ServiceAnswers.h"
#include <gtest/gtest.h>

namespace {
// The literals here are UTF-8 while the readers take the bytes as GBK, so each answer is converted
// first.
QByteArray gbkText(const char* utf8) { return toGbk(QString::fromUtf8(utf8)); }
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Starts from a row with an old district, postcode and street, so a test can tell a cleared column
// from a kept one. An unreadable answer gives a row with just the key "unreadable", which makes
// the column checks fail instead of dereferencing an empty result.
RowValues shopRow(const char* answer)
{
    RowValues row{{u("区县"), u("旧区")}, {u("邮编"), "100000"}, {u("街道"), u("旧街")}};
    const auto read = readShopAnswer(gbkText(answer));
    if (!read) return {{"unreadable", "1"}};
    row["nick"] = read->nick;
    applyShopAnswer(*read, row);
    return row;
}
}  // namespace

TEST(ShopAnswer, WrittenAnyWayThatMeansTheSameGivesTheSameRow)
{
    const char* const ways[] = {
        R"({"nick":"小店","user_id":2088123,"type":"B","addr":"文一路1号","city":"杭州市","contact_name":"张三",)"
        R"("mobile_phone":"13900000001","phone":"0571-1","province":"浙江省"})",
        "\r\n { \"nick\" : \"小店\" ,\n\t\"user_id\" : 2088123 , \"type\" : \"B\" , \"addr\" : \"文一路1号\" , "
        "\"city\" : \"杭州市\" , \"contact_name\" : \"张三\" , \"mobile_phone\" : \"13900000001\" ,\r\n"
        "\"phone\" : \"0571-1\" , \"province\" : \"浙江省\" } \n",
        R"({"province":"浙江省","phone":"0571-1","mobile_phone":"13900000001","contact_name":"张三","city":"杭州市",)"
        R"("addr":"文一路1号","type":"B","user_id":"2088123","nick":"小店"})",
        R"({"user_seller_get_response":{"user":{"nick":"\u5c0f\u5e97","user_id":2088123,"type":"B"}},)"
        R"("address":{"addr":"\u6587\u4e00\u8def1\u53f7","city":"\u676d\u5dde\u5e02","contact_name":"\u5f20\u4e09",)"
        R"("mobile_phone":"13900000001","phone":"0571-1","province":"\u6d59\u6c5f\u7701"}})",
    };
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        RowValues row = shopRow(way);
        EXPECT_EQ(row["nick"], u("小店"));
        EXPECT_EQ(row[u("seller_id")], "2088123");
        // Type B becomes TM with the label 天猫.
        EXPECT_EQ(row[u("type")], "TM");
        EXPECT_EQ(row[u("lb")], u("天猫"));
        // One addr fills both 详址 and 地址. They can part later, when a sender profile replaces 地址
        // alone.
        EXPECT_EQ(row[u("详址")], u("文一路1号"));
        EXPECT_EQ(row[u("地址")], u("文一路1号"));
        EXPECT_EQ(row[u("城市")], u("杭州市"));
        EXPECT_EQ(row[u("city")], u("杭州市"));
        EXPECT_EQ(row[u("省")], u("浙江省"));
        EXPECT_EQ(row[u("姓名")], u("张三"));
        // The mobile number and the landline are joined by one blank, mobile first.
        EXPECT_EQ(row[u("电话")], u("13900000001 0571-1"));
        EXPECT_EQ(row[u("区县")], "");        // absent country clears the district
        EXPECT_EQ(row[u("邮编")], "100000");  // other absent keys keep their column
        // The answer has no street, so town takes what the 街道 column already held.
        EXPECT_EQ(row[u("town")], u("旧街"));
    }
}

TEST(ShopAnswer, ValuesAreTheTextsTheAnswerHolds)
{
    // Escapes are decoded, so \t in the answer is stored as a real tab. A number is stored as its
    // digits and null as an empty text. seller_city does not stand in for city. Type " B" with its
    // blank is not B and falls to TB, and user_id "2088x9" ends at the first character that is no
    // digit, giving 2088.
    struct Case {
        const char* answer;
        const char* column;
        const char* stored;
    } cases[] = {
        {R"({"nick":"店A\"B","seller_company":"x"})", "nick", "店A\"B"},
        {R"({"nick":"n","addr":"路\\1号 & = + % , ;\t\r\n"})", "详址", "路\\1号 & = + % , ;\t\r\n"},
        {R"({"nick":"n","addr":"\u83ab\u5e72\u5c71"})", "详址", "莫干山"},
        {R"({"nick":"n","addr":""})", "详址", ""},
        {R"({"nick":"n","city":"x","seller_city":"y"})", "城市", "x"},
        {R"({"nick":"n","zip_code":310000})", "邮编", "310000"},
        {R"({"nick":"n","country":null})", "区县", ""},
        {R"({"nick":"n","type":" B"})", "type", "TB"},
        {R"({"nick":"n","user_id":"2088x9"})", "seller_id", "2088"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(shopRow(c.answer)[u(c.column)], u(c.stored));
    }
}

TEST(ShopAnswer, AnswerThatCannotBeReadGivesNoRow)
{
    // One unusable value or a repeated key rejects the whole answer, so a shop row is never filled
    // from part of it.
    const char* const unreadable[] = {
        R"({"nick":"小店","addr":"文一)",           // cut short
        R"({"nick":"小店","addr":"文一路"} trailing)",  // garbage after the data
        "<html>502 Bad Gateway</html>",
        R"({"nick":"小店","city":{"name":"杭州"}})",  // a column's value that is no text
        R"({"nick":"小店","addr":true})",
        R"({"nick":"小店","nick":"别店"})",           // one key twice
        R"("小店")",
    };
    for (const char* answer : unreadable) {
        SCOPED_TRACE(answer);
        EXPECT_FALSE(readShopAnswer(gbkText(answer)));
    }
    // Read, but no shop: the platform has not authorised the program.
    for (const char* answer : {R"({"error_response":{"msg":"invalid session"}})", R"({"nick":""})", R"({"nick":" "})"}) {
        SCOPED_TRACE(answer);
        // A readable answer without a shop is told from an unreadable one by an engaged result
        // whose nick is empty; a nick of one blank counts as empty too.
        ASSERT_TRUE(readShopAnswer(gbkText(answer)));
        EXPECT_EQ(readShopAnswer(gbkText(answer))->nick, "");
    }
}

TEST(ShopAnswer, SenderProfileOverridesAndNullIsEmpty)
{
    // The sender profile is a second object in single quotes after the shop's. A blank, a comma or
    // a line break may part the two, although other text after the data makes an answer
    // unreadable.
    for (const char* gap : {" ", ",", "\r\n"}) {
        RowValues row = shopRow((std::string(R"({"nick":"n","type":"C","addr":"A1","mobile_phone":"1","city":"c"})") + gap +
                                 R"({'name':'李四','unit':'null','addr':'B2','phon':'0','zip':'310000','sign':'s','url':'u',)"
                                 R"('cust1':'c1','cust2':'c2','mob':'139','star':'杭州','mp':'139 0','mem':'m "q" it\'s'})")
                                    .c_str());
        SCOPED_TRACE(gap);
        EXPECT_EQ(row[u("type")], "TB");
        EXPECT_EQ(row[u("姓名")], u("李四"));
        // The quoted word 'null' is taken as no value, not as a company of that name.
        EXPECT_EQ(row[u("单位名称")], "");
        // The profile's addr goes to 地址, while 详址 keeps the shop's own address.
        EXPECT_EQ(row[u("地址")], "B2");
        EXPECT_EQ(row[u("详址")], "A1");
        EXPECT_EQ(row[u("城市")], "c");  // the profile's names do not read the shop's
        EXPECT_EQ(row[u("手机")], "139");
        // mp replaces the shop's mobile_phone "1" here, and the profile's phon "0" is not what
        // ends up in the column.
        EXPECT_EQ(row[u("电话")], "139 0");
        EXPECT_EQ(row[u("始发地")], u("杭州"));
        EXPECT_EQ(row[u("备注")], u("m \"q\" it's"));
    }
    // A profile without a name is none.
    EXPECT_EQ(shopRow(R"({"nick":"n","addr":"A1"} {'addr':'B2'})")[u("地址")], "A1");
}

// The first occurrence counts for each key, not for the entry as a whole: the district 西湖区 comes
// from the first subscription, but the city, which that one lacks, comes from the second.
TEST(SubscriptionAnswer, FirstSubscriptionIsTakenAndAbsentKeysFollowTheirRule)
{
    const char* const ways[] = {
        R"({"success":true,"result":[{"town":"蒋村","district":"西湖区","cpCode":"ZTO"},{"district":"余杭区","city":"杭州市"}]})",
        " {\n \"result\" : [ { \"cpCode\" : \"ZTO\" , \"district\" : \"\\u897f\\u6e56\\u533a\" , \"town\" : \"蒋村\" } ,"
        "\r\n { \"city\" : \"杭州市\" , \"district\" : \"余杭区\" } ] , \"success\" : \"true\" } ",
    };
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        // Old values show the rule for absent keys: 详址 and 省 are not in the answer and stay, while
        // 快递 and 城市 are overwritten.
        RowValues row{{u("详址"), u("旧址")}, {u("省"), u("旧省")}, {u("快递"), "YTO"}, {u("城市"), u("旧城")}};
        const auto read = readSubscriptionAnswer(gbkText(way));
        ASSERT_TRUE(read);
        EXPECT_FALSE(read->refused);
        applySubscriptionAnswer(*read, row);
        EXPECT_EQ(row[u("区县")], u("西湖区"));
        EXPECT_EQ(row[u("城市")], u("杭州市"));
        EXPECT_EQ(row[u("街道")], u("蒋村"));
        EXPECT_EQ(row[u("详址")], u("旧址"));
        EXPECT_EQ(row[u("省")], u("旧省"));
        EXPECT_EQ(row[u("快递")], "ZTO");
    }
}

TEST(SubscriptionAnswer, RefusalsAndUnreadableAnswers)
{
    // Keeps three outcomes apart: true for a refusal, false for an accepted answer, and nullopt
    // for one that cannot be read.
    const auto refused = [](const char* answer) {
        const auto read = readSubscriptionAnswer(gbkText(answer));
        return read ? std::optional<bool>(read->refused) : std::nullopt;
    };
    EXPECT_EQ(refused(R"({"success":"false","errorCode":"S12"})"), true);
    // A refusal written another way is one still.
    EXPECT_EQ(refused(R"({ "errorCode" : "S12" , "errorMsg" : "accessCode invalid" , "success" : false })"), true);
    // An empty answer is a refusal, not an unreadable one.
    EXPECT_EQ(refused(""), true);
    // A "false" under some other key does not refuse; the value of success decides.
    EXPECT_EQ(refused(R"({"success":"true","result":{"x":"false"}})"), false);
    // Cut short, no JSON at all, a fraction where a text belongs, a list as a column's value, and
    // a bare list instead of an object. A success of true does not rescue the ones that carry it.
    for (const char* answer : {R"({"success":true,"result":[{"city":"杭)", "oops", R"({"success":true,"city":5.5})",
                               R"({"success":true,"detail":["a"]})", "[]"}) {
        SCOPED_TRACE(answer);
        EXPECT_EQ(refused(answer), std::nullopt);
    }
}
