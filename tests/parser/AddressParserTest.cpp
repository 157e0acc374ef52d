// The address parser on real-looking addresses, against the shipped region table,
// province list and name dictionary.
#include "AddressParser.h"
#include "CodeTable.h"
#include "Gbk.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

namespace {

// Checks address recognition and the splitting of pasted text by running short literals through
// them and comparing the results as readable text. Literals are written in UTF-8, turned to GBK
// for the parser, and turned back for the comparison. Full addresses go through recognise(), which
// splits the box text first and then parses the recipient part; the region check and the name
// search are called directly on a parser with prepared fields. These runs share one code table
// that collects messages, so the list is cleared before each run, and the test that empties the
// dictionary builds a table of its own.
QByteArray g(const char* utf8) { return toGbk(QString::fromUtf8(utf8)); }
QString u(const QByteArray& gbk) { return fromGbk(gbk); }

// The table is built on the first call and then kept for the whole test program. Callers get a
// reference to that one object, so whatever a test changes in it, messages included, is still
// there for the next test.
CodeTable& shippedTable()
{
    static CodeTable table(sourceDir() + "data");
    return table;
}

// What one recognition left in the fields, as one readable line.
std::string fieldsLine(const AddressFields& f)
{
    // The order here must match the expected strings in the case tables. An empty field leaves two
    // blanks between its bars, as in "张三 | 13800138000 |  | 广东省" for a missing landline. The
    // sender's name and phone are not part of the line and need expectations of their own.
    return QStringList{u(f.name), u(f.mobile), u(f.landline), u(f.province), u(f.city), u(f.district),
                       u(f.street), u(f.detail)}
        .join(" | ")
        .toStdString();
}

// Holds copies, so a result stays valid after the next recognition clears the shared message list;
// some tests keep one result while they make another.
struct Recognition {
    AddressFields fields;
    QStringList messages;
};

// 识别 on the box text: the format's split, then the recipient's recognition.
Recognition recognise(const QByteArray& box, int pasteFormat = 3, AddressFields start = {})
{
    // The message list belongs to the shared table. Without the clear, a message from an earlier
    // case would count against this one.
    CodeTable& table = shippedTable();
    table.messages.clear();
    // The parser is handed r.fields and the outcome is read back from there, so r has to exist
    // before the parser and outlive it.
    Recognition r{start, {}};
    AddressParser parser(table, r.fields, box);
    // The parser is constructed with the whole box text but recognises just the part left after
    // the goods line is split off. With the default format 3 nothing is split off, so the two are
    // the same text.
    parser.recognise(splitPastedText(box, pasteFormat).recipient);
    // Copied after recognition has ended, since the messages are added to the table while it runs.
    r.messages = table.messages;
    return r;
}

// One row of the table below. A row that leaves out the message expects recognition to stay
// silent, because the default is the empty string.
struct AddressCase {
    const char* what;
    const char* text;
    const char* fields; // name | mobile | landline | province | city | district | street | detail
    const char* message = "";
};

// Rows with a message also pin what is left in the fields after a failure: for 火星区 the province
// 广东省 stays while city, district and detail end up empty, and for 香港 the province is empty too,
// with the number 85291234567 kept as a landline.
const AddressCase addressCases[] = {
    {"full address", "广东省深圳市南山区粤海街道科技园南区18栋 张三 13800138000",
     "张三 | 13800138000 |  | 广东省 | 深圳市 | 南山区 | 粤海街道 | 科技园南区18栋"},
    {"municipality", "北京市朝阳区建国路88号 李四 13912345678",
     "李四 | 13912345678 |  | 北京市 | 北京市 | 朝阳区 |  | 建国路88号"},
    {"municipality without 市", "北京朝阳区建国路88号 李四 13912345678",
     "李四 | 13912345678 |  | 北京市 | 北京市 | 朝阳区 |  | 建国路88号"},
    {"municipality written twice", "北京北京朝阳区建国路88号 李四 13912345678",
     "李四 | 13912345678 |  | 北京市 | 北京市 | 朝阳区 |  | 建国路88号"},
    {"Chongqing without 市", "重庆江北区观音桥步行街8号 何四 13800007777",
     "何四 | 13800007777 |  | 重庆市 | 重庆市 | 江北区 |  | 观音桥步行街8号"},
    {"unknown city: completed from the detail", "浙江省杭州西湖区文三路100号 王五 13700001111",
     "王五 | 13700001111 |  | 浙江省 | 杭州市 | 西湖区 |  | 文三路100号"},
    {"自治州 as short name with 州", "云南省西双版纳州景洪市嘎兰中路5号 杨温 13988887777",
     "杨温 | 13988887777 |  | 云南省 | 西双版纳傣族自治州 | 景洪市 |  | 嘎兰中路5号"},
    {"自治州 in full", "云南省西双版纳傣族自治州景洪市嘎兰中路5号 杨温 13988887777",
     "杨温 | 13988887777 |  | 云南省 | 西双版纳傣族自治州 | 景洪市 |  | 嘎兰中路5号"},
    {"芒市", "云南省德宏州芒市勇罕街12号 孟小明 13577778888",
     "孟小明 | 13577778888 |  | 云南省 | 德宏傣族景颇族自治州 | 芒市 |  | 勇罕街12号"},
    {"county after 区 is not the county", "广东省清远市清新区太和镇县前路3号 陈六 13611112222",
     "陈六 | 13611112222 |  | 广东省 | 清远市 | 清新区 | 太和镇 | 县前路3号"},
    {"label words and colons", "收件人：赵七 电话：13800001111 地址：江苏省南京市鼓楼区中山路1号",
     "赵七 | 13800001111 |  | 江苏省 | 南京市 | 鼓楼区 |  | 中山路1号"},
    {"收 after the name", "钱八收13800002222 上海市浦东新区世纪大道100号",
     "钱八 | 13800002222 |  | 上海市 | 上海市 | 浦东新区 |  | 世纪大道100号"},
    {"86- before a mobile stays in the text", "孙九 86-13800003333 湖北省武汉市洪山区珞喻路1037号",
     "孙九86- | 13800003333 |  | 湖北省 | 武汉市 | 洪山区 |  | 珞喻路1037号"},
    {"landline and mobile with a blank", "周十 020-87654321 13800004444 广东省广州市天河区天河路385号",
     "周十 | 13800004444 | 020-87654321 | 广东省 | 广州市 | 天河区 |  | 天河路385号"},
    {"landline run straight into a mobile", "周十 020-8765432113800004444 广东省广州市天河区天河路385号",
     "周十 | 13800004444 | 020-87654321 | 广东省 | 广州市 | 天河区 |  | 天河路385号"},
    {"two mobiles", "13800001234 13900005678 江苏省苏州市姑苏区观前街1号 褚六",
     "褚六 | 13800001234 13900005678 |  | 江苏省 | 苏州市 | 姑苏区 |  | 观前街1号"},
    {"name between phone and province", "13800005555 郑二 四川省成都市武侯区人民南路四段1号",
     "郑二 | 13800005555 |  | 四川省 | 成都市 | 武侯区 |  | 人民南路四段1号"},
    {"no province: found through the city", "深圳市福田区华强北路1号 冯三 13800006666",
     "冯三 | 13800006666 |  | 广东省 | 深圳市 | 福田区 |  | 华强北路1号"},
    {"province without 省", "广东深圳市福田区华强北路1号 冯三 13800006666",
     "冯三 | 13800006666 |  | 广东省 | 深圳市 | 福田区 |  | 华强北路1号"},
    {"three-character province prefix", "内蒙古呼和浩特市新城区中山东路1号 巴特尔 13800009999",
     "巴特尔 | 13800009999 |  | 内蒙古自治区 | 呼和浩特市 | 新城区 |  | 中山东路1号"},
    {"新疆 autonomous region", "新疆维吾尔自治区乌鲁木齐市天山区解放北路1号 马明 13800008888",
     "马明 | 13800008888 |  | 新疆维吾尔自治区 | 乌鲁木齐市 | 天山区 |  | 解放北路1号"},
    {"香港 has no city in the table", "香港九龙尖沙咀弥敦道100号 陈大文 85291234567",
     "陈大文 |  | 85291234567 |  |  |  |  | ", "地址录入有误，请核实是否有错别字！"},
    {"a run ended by letters is not the phone", "卫七 13800001234ab 0371-66668888 河南省郑州市金水区花园路1号",
     "卫七13800001234ab |  | 0371-66668888 | 河南省 | 郑州市 | 金水区 |  | 花园路1号"},
    {"a city without districts", "广东省东莞市长安镇振安路1号 张三 13800138000",
     "张三 | 13800138000 |  | 广东省 | 东莞市 |  | 长安镇 | 振安路1号"},
    {"no phone at all", "湖南省长沙市岳麓区 张三", "张三 |  |  | 湖南省 | 长沙市 | 岳麓区 |  | "},
    {"a city that cannot be placed: retried, then reported", "广东省火星区幸福路1号 张三 13800138000",
     "张三 | 13800138000 |  | 广东省 |  |  |  | ", "地址录入有误，请核实是否有错别字！"},
    // "€" is one byte in GBK: what follows it keeps its place.
    {"€ after the name", "收件人：赵七€，电话：13800001111，地址：江苏省南京市鼓楼区中山路1号",
     "赵七€ | 13800001111 |  | 江苏省 | 南京市 | 鼓楼区 |  | 中山路1号"},
    {"labelled paste, half-width colons",
     "收货人: 王小明\r\n手机号码: 13800138000\r\n所在地区: 广东省 深圳市 南山区\r\n详细地址: 粤海街道科技园1号",
     "王小明 | 13800138000 |  | 广东省 | 深圳市 | 南山区 | 粤海街道 | 科技园1号"},
    {"labelled paste, full-width colons",
     "收件人姓名：王小明\r\n联系电话：13800138000\r\n省市区：广东省深圳市南山区\r\n详细收货地址：粤海街道科技园1号",
     "王小明 | 13800138000 |  | 广东省 | 深圳市 | 南山区 | 粤海街道 | 科技园1号"},
    {"a label word without colon stays address", "广东省深圳市南山区所在地区广场1号 王小明 13800138000",
     "王小明 | 13800138000 |  | 广东省 | 深圳市 | 南山区 |  | 所在地区广场1号"},
    {"compound surname before the phone", "广东省深圳市南山区科技园司马光13800138000",
     "司马光 | 13800138000 |  | 广东省 | 深圳市 | 南山区 |  | 科技园"},
    {"name starting with 阿 before the phone", "新疆维吾尔自治区乌鲁木齐市天山区解放北路1号阿依古丽13800008888",
     "阿依古丽 | 13800008888 |  | 新疆维吾尔自治区 | 乌鲁木齐市 | 天山区 |  | 解放北路1号"},
    {"district beginning with the city's 市", "山东省济南市市中区经十路1号 张三 13800138000",
     "张三 | 13800138000 |  | 山东省 | 济南市 | 市中区 |  | 经十路1号"},
    {"district with 市 inside", "辽宁省营口市西市区渤海大街1号 张三 13800138000",
     "张三 | 13800138000 |  | 辽宁省 | 营口市 | 西市区 |  | 渤海大街1号"},
    {"市中区 of a city not written", "四川省市中区嘉定北路1号 张三 13800138000",
     "张三 | 13800138000 |  | 四川省 | 内江市 | 市中区 |  | 嘉定北路1号"},
    {"sender named in the text", "寄件人李明13911112222 收件人王芳 13822223333 浙江省宁波市海曙区中山西路2号",
     "王芳 | 13822223333 |  | 浙江省 | 宁波市 | 海曙区 |  | 中山西路2号"},
};

} // namespace

TEST(AddressParser, RecognisesRealLookingAddresses)
{
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the row's
    // description tells which one failed.
    for (const AddressCase& c : addressCases) {
        const Recognition r = recognise(g(c.text));
        EXPECT_EQ(fieldsLine(r.fields), c.fields) << c.what;
        // Joining with a bar makes the count matter as well: the same message reported twice would
        // give "x|x" and fail against a single "x".
        EXPECT_EQ(r.messages.join('|').toStdString(), c.message) << c.what;
    }
}

// The same text stands in the table above, but the line compared there has no sender fields. Here
// the two people must end up in separate fields, with the sender's name and number not mistaken
// for the recipient's.
TEST(AddressParser, TakesTheSenderOutOfTheText)
{
    const Recognition r = recognise(g("寄件人李明13911112222 收件人王芳 13822223333 浙江省宁波市海曙区中山西路2号"));
    EXPECT_EQ(u(r.fields.senderName).toStdString(), "李明");
    // The expected phone ends with the blank that followed the number in the text. That blank is
    // part of the current result, so trimming the sender's phone would change this value.
    EXPECT_EQ(u(r.fields.senderPhone).toStdString(), "13911112222 ");
    EXPECT_EQ(u(r.fields.name).toStdString(), "王芳");
}

// The three formats: where the goods line is cut off and how it splits.
struct FormatCase {
    const char* what;
    // The values 3, 4 and 5 stand for the formats 1, 2 and 3 that the row descriptions speak of.
    int pasteFormat;
    const char* text;
    const char* goods; // "-" for no goods line
    const char* recipient;
};

TEST(PastedText, SplitsTheGoodsLineByFormat)
{
    // The separator itself belongs to neither part, and outer blanks are dropped: " 连衣裙 红色
    // 2\r\n衬衫\r\n张三 " gives the goods "连衣裙 红色 2" and the recipient "衬衫\r\n张三", whose inner line
    // break stays. Format 2 cuts at the first separator and format 3 at the last, and for commas
    // the half-width and full-width forms count alike.
    const FormatCase cases[] = {
        {"format 1 keeps all", 3, "连衣裙\r\n张三 13800138000", "-", "连衣裙\r\n张三 13800138000"},
        {"format 2 at the first line break", 4, " 连衣裙 红色 2\r\n衬衫\r\n张三 ", "连衣裙 红色 2", "衬衫\r\n张三"},
        {"format 2 at the first comma, narrow first", 4, "连衣裙,张三，北京", "连衣裙", "张三，北京"},
        {"format 2 at the first comma, wide first", 4, "连衣裙，张三,北京", "连衣裙", "张三,北京"},
        {"format 2 without separator", 4, "连衣裙 张三", "-", "连衣裙 张三"},
        {"format 3 at the last line break", 5, "张三\r\n北京\r\n连衣裙 红色 2", "连衣裙 红色 2", "张三\r\n北京"},
        {"format 3 at the last comma of either width", 5, "张三,北京，连衣裙", "连衣裙", "张三,北京"},
        {"format 3 narrow comma last", 5, "张三，北京,连衣裙", "连衣裙", "张三，北京"},
    };
    for (const FormatCase& c : cases) {
        const PastedText p = splitPastedText(g(c.text), c.pasteFormat);
        // hasGoods decides, not the text, so a goods line that is present but empty would show as
        // "" and not pass for the "-" of a missing one.
        EXPECT_EQ(p.hasGoods ? u(p.goods).toStdString() : "-", c.goods) << c.what;
        EXPECT_EQ(u(p.recipient).toStdString(), c.recipient) << c.what;
    }
}

TEST(PastedText, SplitsAGoodsLineAtBlanks)
{
    // Two blanks give three words, taken in order as name, variant and quantity; "红色XL" has no
    // blank inside and stays one variant.
    GoodsLine three = splitGoodsLine(g("连衣裙 红色XL 2"));
    EXPECT_EQ(u(three.name).toStdString(), "连衣裙");
    // ASSERT stops here because the variant and quantity checked next have a meaning only when the
    // flag is set.
    ASSERT_TRUE(three.hasVariant);
    EXPECT_EQ(u(three.variant).toStdString(), "红色XL");
    EXPECT_EQ(u(three.quantity).toStdString(), "2");

    // Two words set the name only; variant and quantity keep what they held.
    GoodsLine two = splitGoodsLine(g("连衣裙 红色"));
    EXPECT_EQ(u(two.name).toStdString(), "连衣裙");
    EXPECT_FALSE(two.hasVariant);
    EXPECT_EQ(u(splitGoodsLine(g("连衣裙")).name).toStdString(), "连衣裙");
}

// Each text carries the same address with a goods part before or after it, parted by a line break
// or a comma. The result must equal that of the bare address, so any goods text left in the
// recipient part would show up in a field.
TEST(AddressParser, RecognisesTheRecipientOfEachFormat)
{
    const char* full = "广东省深圳市南山区粤海街道科技园南区18栋 张三 13800138000";
    const std::string expected = "张三 | 13800138000 |  | 广东省 | 深圳市 | 南山区 | 粤海街道 | 科技园南区18栋";
    struct {
        int pasteFormat;
        QByteArray text;
    } cases[] = {
        {4, g("连衣裙 红色 2\r\n") + g(full)},
        {5, g(full) + g("\r\n连衣裙 红色 2")},
        {4, g("连衣裙，") + g(full)},
        {5, g(full) + g("，连衣裙")},
    };
    for (const auto& c : cases) {
        const Recognition r = recognise(c.text, c.pasteFormat);
        EXPECT_EQ(fieldsLine(r.fields), expected) << u(c.text).toStdString();
        EXPECT_TRUE(r.messages.isEmpty());
    }
    // Only the first line is goods: a second goods line stands before the province,
    // where the recipient's name is looked for.
    const Recognition several = recognise(g("连衣裙 红色 2\r\n衬衫\r\n") + g(full), 4);
    // Format 2 removes "连衣裙 红色 2", and "衬衫" is left in front of 广东省 and taken as the name. The
    // real name is then no longer cut out and stays at the end of the detail.
    EXPECT_EQ(fieldsLine(several.fields),
              "衬衫 | 13800138000 |  | 广东省 | 深圳市 | 南山区 | 粤海街道 | 科技园南区18栋 张三");
    // Format 3 takes only the last line: the goods line above it is recipient text,
    // standing after the phone, where the name is looked for.
    const Recognition severalLast = recognise(g(full) + g("\r\n连衣裙 红色 2\r\n衬衫"), 5);
    // Here "衬衫" is cut off as goods. The words left after the phone lose their blanks on becoming
    // the name, so "连衣裙 红色 2" turns into "连衣裙红色2", and 张三 again stays in the detail.
    EXPECT_EQ(fieldsLine(severalLast.fields),
              "连衣裙红色2 | 13800138000 |  | 广东省 | 深圳市 | 南山区 | 粤海街道 | 科技园南区18栋 张三");
}

// The check after recognition, on fields as a recognition may leave them.
struct CheckCase {
    const char* what;
    AddressFields start; // province city district street detail
    const char* fields;  // province | city | district | street | detail
    const char* message;
};

// Leaves out name and phones, which regions() never sets, so the expected strings of the check
// cases hold five parts instead of eight.
std::string regionLine(const AddressFields& f)
{
    return QStringList{u(f.province), u(f.city), u(f.district), u(f.street), u(f.detail)}.join(" | ").toStdString();
}

// Takes the parts from the largest region to the smallest and converts each to GBK, the encoding
// the parser compares in; the fields not named here keep their defaults.
AddressFields regions(const char* province, const char* city, const char* district, const char* street,
                      const char* detail)
{
    AddressFields f;
    f.province = g(province);
    f.city = g(city);
    f.district = g(district);
    f.street = g(street);
    f.detail = g(detail);
    return f;
}

TEST(AddressParser, ChecksAndCorrectsTheRegions)
{
    // The rows tell silent corrections from reported ones. 南山区 under 广州市 moves the city to 深圳市
    // with a message, while the same district with an empty city fills in 深圳市 without one. 桥西区
    // under 保定市 lies in several cities, so the city is left as typed and only reported. Without a
    // city, 朝阳区 is split into the city 朝阳 and the district 区.
    const CheckCase cases[] = {
        {"a consistent address is left alone", regions("广东省", "深圳市", "南山区", "", "科技园"),
         "广东省 | 深圳市 | 南山区 |  | 科技园", ""},
        {"district in exactly one other city corrects the city", regions("广东省", "广州市", "南山区", "", "科技园"),
         "广东省 | 深圳市 | 南山区 |  | 科技园", "城市录入有误，将自动纠错，请核实！"},
        {"an empty city is filled without a message", regions("广东省", "", "南山区", "", "科技园"),
         "广东省 | 深圳市 | 南山区 |  | 科技园", ""},
        {"district in several cities, none the typed one", regions("河北省", "保定市", "桥西区", "", "x"),
         "河北省 | 保定市 | 桥西区 |  | x", "城市录入有误，请核实！"},
        {"neither city nor district", regions("广东省", "", "", "", "科技园"), "广东省 |  |  |  | ",
         "地址录入有误，请核实是否有错别字！"},
        {"district found at the start of the street", regions("广东省", "深圳市", "", "南山粤海街道", "1号"),
         "广东省 | 深圳市 | 南山 | 粤海街道 | 1号", ""},
        {"district not under the province: province corrected", regions("广西壮族自治区", "深圳市", "南山区", "", "1号"),
         "广东省 | 深圳市 | 南山区 |  | 1号", ""},
        {"three characters ending in 区 without a city", regions("", "", "朝阳区", "", "1号"),
         " | 朝阳 | 区 |  | 1号", "省份、城市或区县录入有误！"},
        {"芒市 keeps its name, the rest is the city", regions("", "", "德宏芒市", "", "1号"),
         "云南省 | 德宏 | 芒市 |  | 1号", ""},
        {"unknown city", regions("广东省", "火星市", "", "", "1号"), "广东省 | 火星市 |  |  | 1号", "城市录入有误！"},
        {"city of another province", regions("广西壮族自治区", "深圳市", "", "", "1号"),
         "广西壮族自治区 | 深圳市 |  |  | 1号", "省份或城市录入有误！"},
        {"municipality: the district is taken from the detail", regions("北京市", "上海市", "", "", "朝阳区建国路1号"),
         "北京市 | 上海市 | 朝阳区 |  | 建国路1号", ""},
    };
    CodeTable& table = shippedTable();
    for (const CheckCase& c : cases) {
        table.messages.clear();
        // The check writes its corrections into the fields it was given, so it works on a copy and
        // the constant row keeps its starting values.
        AddressFields f = c.start;
        // The box text is empty because these cases start from fields already filled in; even the
        // municipality row takes its district from the detail field.
        AddressParser parser(table, f, {});
        parser.checkRegions();
        EXPECT_EQ(regionLine(f), c.fields) << c.what;
        EXPECT_EQ(table.messages.join('|').toStdString(), c.message) << c.what;
    }
}

// The name boundary in an 18-byte window.
TEST(AddressParser, FindsTheNameInAWindow)
{
    // Byte positions in the descriptions count from 1, and a Chinese character takes two bytes in
    // GBK. In "123456789X路李四" the ten single bytes put 路 at bytes 11 and 12, so the name starts at
    // byte 13. "科技园南区18栋张三" fills the window exactly: 10 + 2 + 2 + 4 = 18 bytes.
    struct {
        const char* what;
        const char* window;
        const char* name;
    } cases[] = {
        {"comma at byte 4: the text from the comma", "1号,张三丰", ",张三丰"},
        {"blank early: the text from the blank", "12号 王小二", " 王小二"},
        {"路 at byte 11: the name after it", "123456789X路李四", "李四"},
        {"a surname from the dictionary", "科技园南区18栋张三", "张三"},
        {"no name start and nothing at bytes 5 to 8", "科技园南区18栋", ""},
        {"代 is not a name", "1234567890代收货", "货"},
    };
    CodeTable& table = shippedTable();
    for (const auto& c : cases) {
        AddressFields f;
        AddressParser parser(table, f, {});
        // A comma or blank that marks the boundary is still part of the returned text, as in
        // ",张三丰", so a caller has to expect it in front of the name.
        EXPECT_EQ(u(parser.rname(g(c.window))).toStdString(), c.name) << c.what;
    }
}

TEST(AddressParser, MissingDictionaryIsReportedAndGivesNoName)
{
    // A table of its own, since clearing the dictionary of the shared one would leave the later
    // tests without surnames.
    CodeTable table(sourceDir() + "data");
    table.dictionary.clear();
    AddressFields f;
    AddressParser parser(table, f, {});
    // With the dictionary loaded the same window gives 张三, so the empty result here comes from the
    // missing dictionary alone.
    EXPECT_TRUE(parser.rname(g("科技园南区18栋张三")).isEmpty());
    EXPECT_EQ(table.messages, QStringList{QString::fromUtf8("文件缺失，请重新安装程序！")});
}

// Text that is no address: recognition ends with the check's message and no crash.
TEST(AddressParser, SurvivesTextThatIsNoAddress)
{
    QByteArray binary;
    // 37 is odd, so each run of 256 steps goes through every byte value once, zero bytes included;
    // 4096 steps repeat that 16 times.
    for (int i = 0; i < 4096; ++i) binary.append(char((i * 37) & 0xff));
    QByteArray halfGbk = g("广东省深圳市南山区张三138001380");
    halfGbk.append(char(0xd5)); // the first byte of a character, cut off
    // Besides the garbled texts the inputs cover the edges of length and encoding: nothing at all,
    // a very long run of repeated addresses, a lone first byte with no second one, and 10,000
    // digits without a break.
    const QByteArray inputs[] = {
        {},
        g("广东省深圳市南山区粤海街道张三13800138000").repeated(400), // 10,000 characters
        binary,
        halfGbk,
        QByteArray(1, char(0x81)),
        QByteArray(10000, '1'),
    };
    for (const QByteArray& text : inputs) {
        const Recognition r = recognise(text);
        // The bound is loose on purpose of the mixed inputs: which message appears differs from
        // text to text, but the number must not grow with the length, even for 400 addresses in a
        // row.
        EXPECT_LE(r.messages.size(), 2) << text.size();
    }
    // Empty text has a fixed outcome: exactly one message, the same one that an address which
    // cannot be placed ends with.
    EXPECT_EQ(recognise({}).messages, QStringList{QString::fromUtf8("地址录入有误，请核实是否有错别字！")});
}

