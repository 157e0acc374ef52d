/*
 * Guesses from header texts which order column each source column fills, and which sales channel a
 * CSV comes from. Each header is wrapped in a Header, which holds its GBK bytes for keyword
 * search, and is run through the whole rule table in order. A later match replaces an earlier one,
 * so the order of the table is part of the logic. Two pieces of state carry over from one header
 * to the next: which one-time rules are used up, and whether a province, city or district column
 * has been seen.
 */
#include "AutoMap.h"
#include "Gbk.h"
#include "GbkBytes.h"
#include <initializer_list>

// The display name and the column often differ, for example 市 fills 城市 and 买家ID fills 昵称. The list
// is built on the first call and lives until the program ends, so the returned reference stays
// valid.
const std::vector<MappingTarget>& mappingTargets()
{
    static const std::vector<MappingTarget> targets = {
        {"收件人", "姓名"},       {"地址", "地址"},         {"省", "省"},
        {"市", "城市"},           {"区县", "区"},           {"具体地址", "详细地址"},
        {"电话", "电话"},         {"手机", "手机"},         {"固话", "固话"},
        {"品名", "品名"},         {"规格", "规格"},         {"单价", "单价"},
        {"数量", "数量"},         {"订单号", "订单号"},     {"代收金额", "代收金额"},
        {"付款总额", "付款总额"}, {"单位名称", "单位名称"}, {"邮编", "邮编"},
        {"运费", "运费"},         {"商家编码", "商家编码"}, {"买家ID", "昵称"},
        {"快递单号", "快递单号"}, {"快递公司", "快递"},     {"店铺名称", "店铺"},
        {"买家留言", "买家留言"}, {"发件人姓名", "sendname"}, {"发件人电话", "sendphone"},
        {"备注", "卖家备注"},
    };
    return targets;
}

// 京东价 counts anywhere in the line and is tested first. The second channel also needs the line to
// begin with 商品, so a line with 拼单成功时间 but a different first column gives OTHERS.
QString csvChannel(const QString& headerLine)
{
    if (headerLine.contains(QStringLiteral("京东价"))) return QString::fromLatin1(channelJd);
    if (headerLine.startsWith(QStringLiteral("商品")) && headerLine.contains(QStringLiteral("拼单成功时间")))
        return QString::fromLatin1(channelPinduoduo);
    return QString::fromLatin1(channelOthers);
}

namespace {

// A header's GBK bytes, searched at character starts only, so that a keyword never
// matches the halves of two neighbouring characters.
class Header {
public:
    explicit Header(const QString& text) : text_(text), bytes_(toGbk(text)) {}
    bool is(const char* word) const { return text_ == QString::fromUtf8(word); }
    // The position is counted from 1, and 0 means not found.
    bool has(const char* word) const { return gbk::pos(bytes_, toGbk(QString::fromUtf8(word))) > 0; }
    bool any(std::initializer_list<const char*> words) const
    {
        for (const char* w : words)
            if (has(w)) return true;
        return false;
    }
    // Counts GBK bytes, not characters: a Chinese character takes two.
    qsizetype size() const { return bytes_.size(); }
    // True when the first occurrence of the word is also the end of the header. For 订单商品 the word
    // 商品 is found at 5, and 8 - 4 + 1 = 5, so it holds; for 商品商品 the first hit is at 1, so it does
    // not.
    bool endsWithFirst(const char* word) const
    {
        const QByteArray w = toGbk(QString::fromUtf8(word));
        const qsizetype p = gbk::pos(bytes_, w);
        return p > 0 && p == bytes_.size() - w.size() + 1;
    }

private:
    QString text_;
    QByteArray bytes_;
};

struct Rule {
    // A plain function pointer, so the lambdas in the table cannot capture anything; a condition
    // sees the header alone.
    bool (*applies)(const Header& h);
    const char* column;     // null: rule 5, whose column depends on the division flag
    const char* text;
    bool firstColumnOnly;
    // Makes address columns further on count as the detailed part of a divided address.
    bool setsDivision;
};

// Broad conditions stand before the narrower ones that must override them. 发件人电话 first matches the
// 电话 rule and gets 电话, then the last rule replaces that with sendphone. Moving a rule can
// therefore change results for headers that match several.
const Rule rules[] = {
    {[](const Header& h) {
         // Six bytes are three Chinese characters, so 收件人 and 收货人 match while 收货人手机, at ten bytes,
         // is left to the mobile rule.
         return (h.has("收") && h.has("人") && h.size() == 6) || (h.has("姓名") && !h.any({"代理商", "身份证"}));
     },
     "姓名", " => 收件人", true, false},
    {[](const Header& h) { return h.has("省"); }, "省", " => 省", false, true},
    {[](const Header& h) { return h.has("市"); }, "城市", " => 市", false, true},
    {[](const Header& h) { return h.any({"区", "县"}); }, "区", " => 区县", false, true},
    {[](const Header& h) { return (h.has("地址") || h.is("街道")) && !h.any({"发票", "邮箱", "仓库"}); },
     nullptr, nullptr, true, false},
    {[](const Header& h) { return h.has("手机") && !h.has("订单"); }, "手机", " => 手机", true, false},
    {[](const Header& h) { return h.any({"座机", "固话"}); }, "固话", " => 固话", true, false},
    {[](const Header& h) { return h.has("电话") && !h.has("发票"); }, "电话", " => 电话", false, false},
    {[](const Header& h) { return h.has("单位") && !h.has("发票"); }, "单位名称", " => 单位名称", false, false},
    {[](const Header& h) { return h.any({"邮编", "邮政编码"}); }, "邮编", " => 邮编", false, false},
    {[](const Header& h) {
         return (h.has("品") && h.has("名")) || h.has("宝贝") || h.endsWithFirst("商品") || h.any({"货品标题", "物品类型"});
     },
     "品名", " => 品名", true, false},
    {[](const Header& h) { return h.any({"规格", "型号", "属性", "SKU"}); }, "规格", " => 规格", true, false},
    {[](const Header& h) { return h.any({"单价", "价格", "京东价"}); }, "单价", " => 单价", false, false},
    {[](const Header& h) { return h.any({"数量", "总数"}); }, "数量", " => 数量", false, false},
    {[](const Header& h) { return h.any({"运费", "邮费"}); }, "运费", " => 运费", false, false},
    {[](const Header& h) {
         // Without the 邮政 exception, 邮政编码 would match here through 编码 and lose the postcode column
         // given to it further up.
         return (h.has("商品") && h.any({"编号", "ID"})) || (h.has("编码") && !h.any({"邮政", "关联"}));
     },
     "商家编码", " => 商家编码", false, false},
    {[](const Header& h) { return h.has("订单") && h.has("号") && !h.any({"微商", "清关"}); }, "订单号", " => 订单号", true,
     false},
    {[](const Header& h) { return h.has("代收"); }, "代收金额", " => 代收金额", false, false},
    {[](const Header& h) {
         return (h.has("付款") && h.has("额")) || h.any({"销售金额", "总金额", "实收金额", "实付款", "实收款", "结算金额"});
     },
     "付款总额", " => 付款总额", false, false},
    {[](const Header& h) { return h.any({"买家ID", "下单帐号", "昵称", "买家会员名", "用户名"}); }, "昵称", " => 买家ID",
     false, false},
    {[](const Header& h) { return h.has("留言"); }, "买家留言", " => 买家留言", false, false},
    {[](const Header& h) { return h.has("备注") && !h.has("等级"); }, "卖家备注", " => 备注", false, false},
    {[](const Header& h) { return h.any({"物流单号", "运单号", "快递单号", "面单号"}); }, "快递单号", " => 快递单号", false,
     false},
    {[](const Header& h) { return h.any({"物流公司", "快递公司"}) && !h.has("单号"); }, "快递", " => 快递公司", false,
     false},
    {[](const Header& h) { return h.has("店铺名称"); }, "店铺", " => 店铺名称", false, false},
    {[](const Header& h) {
         // The second part lets in a header that names the sender's name together with an excluded
         // word, such as 发件人姓名电话.
         return (h.any({"发件人", "寄件人", "发货人"}) && !h.any({"手机", "电话", "地址", "固话", "座机"})) ||
                h.any({"发件人姓名", "寄件人姓名"});
     },
     "sendname", " =>发件人姓名", false, false},
    {[](const Header& h) {
         return h.any({"发件人电话", "寄件人电话", "发件人手机", "寄件人手机", "寄件电话", "发件电话", "发货电话"});
     },
     "sendphone", " =>发件人电话", false, false},
};

} // namespace

// The result has one entry per header in the same order, so an index into it is also the source
// column's index. `channel` keeps the caller's value unless a header names 京东价.
std::vector<ColumnProposal> proposeMapping(const QStringList& headers, QString& channel)
{
    std::vector<ColumnProposal> proposals;
    bool used[std::size(rules)] = {};
    // Never reset within a call, so column order matters: 省 followed by 地址 sends the address to
    // 详细地址, while 地址 followed by 省 sends it to 地址.
    bool division = false;
    for (const QString& text : headers) {
        const Header h(text);
        // Stands as it is when no rule applies: no column, and a line that ends in the bare arrow.
        ColumnProposal p{QString(), text + QStringLiteral(" =>")};
        // There is no break after a match, which is what lets a later rule override an earlier
        // one.
        for (size_t r = 0; r < std::size(rules); ++r) {
            const Rule& rule = rules[r];
            if (rule.firstColumnOnly && used[r]) continue;
            if (!rule.applies(h)) continue;
            if (rule.firstColumnOnly) used[r] = true;
            if (rule.setsDivision) division = true;
            if (rule.column) {
                p.column = QString::fromUtf8(rule.column);
                p.line = text + QString::fromUtf8(rule.text);
            } else {
                p.column = QString::fromUtf8(division ? "详细地址" : "地址");
                p.line = text + QString::fromUtf8(division ? " => 具体地址" : " => 地址");
            }
        }
        if (h.has("京东价")) channel = QString::fromLatin1(channelJd);
        proposals.push_back(p);
    }
    return proposals;
}
