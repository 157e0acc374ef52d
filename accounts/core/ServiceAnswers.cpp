#include "ServiceAnswers.h"
#include "AnswerJson.h"
#include "Gbk.h"
#include <vector>

namespace {
QString col(const char* utf8) { return QString::fromUtf8(utf8); }

// A member's value by name: an object's own members before those nested in them, a
// list's items in their order; nothing where that member holds no text (an object,
// a list, true or false), which no column can take. A number counts as its digits,
// null as no member at all. The reader keeps no order among an object's members, so
// a nested object never lends its value to a name its parent carries itself.
using Members = QHash<QString, std::optional<QString>>;

void collect(const Json::Value& v, Members& members)
{
    if (v.isArray()) {
        for (const Json::Value& item : v) collect(item, members);
        return;
    }
    if (!v.isObject()) return;
    for (auto it = v.begin(); it != v.end(); ++it) {
        const QString name = QString::fromStdString(it.name());
        const Json::Value& value = *it;
        if (members.contains(name) || value.isNull()) continue;
        if (value.isString()) members.insert(name, QString::fromStdString(value.asString()));
        else if (value.isInt64()) members.insert(name, QString::number(value.asInt64()));
        else if (value.isUInt64()) members.insert(name, QString::number(value.asUInt64()));
        else members.insert(name, std::nullopt);
    }
    for (const Json::Value& value : v) collect(value, members);
}

// The texts of `names`; nothing when one of them holds no text.
std::optional<QHash<QString, QString>> texts(const Members& members, std::initializer_list<const char*> names)
{
    QHash<QString, QString> read;
    for (const char* name : names) {
        const auto it = members.constFind(QString::fromLatin1(name));
        if (it == members.constEnd()) continue;
        if (!*it) return std::nullopt;
        read.insert(it.key(), **it);
    }
    return read;
}

struct Part {
    QByteArray text;
    char quote;  // the first quote its writer used
};

// The answer's top-level objects and lists one after another, as the relay writes
// its shop data and its sender profile; nothing when anything else stands between
// them or the last one is cut short.
std::optional<std::vector<Part>> parts(const QByteArray& utf8)
{
    std::vector<Part> found;
    int depth = 0;
    char inString = 0;
    bool escaped = false;
    qsizetype start = 0;
    char quote = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8.at(i);
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == inString) inString = 0;
        } else if (depth > 0 && (c == '"' || c == '\'')) {
            inString = c;
            if (!quote) quote = c;
        } else if (c == '{' || c == '[') {
            if (depth++ == 0) start = i, quote = 0;
        } else if (c == '}' || c == ']') {
            if (depth == 0) return std::nullopt;
            if (--depth == 0) found.push_back({utf8.mid(start, i + 1 - start), quote});
        } else if (depth == 0 && c != ',' && !QChar::isSpace(uchar(c))) {
            return std::nullopt;
        }
    }
    if (depth > 0) return std::nullopt;
    return found;
}

// The relay's single-quoted profile as the JSON it means: its quotes become double
// ones, and a double quote inside one of its texts is escaped, so it stays in the text.
QByteArray doubleQuoted(const QByteArray& part)
{
    QByteArray json;
    char inString = 0;
    for (qsizetype i = 0; i < part.size(); ++i) {
        const char c = part.at(i);
        if (inString && c == '\\' && i + 1 < part.size()) {
            const char next = part.at(++i);
            if (inString == '\'' && next == '\'') json += '\'';
            else json += QByteArray(1, c) + next;
        } else if (inString == '\'' && c == '"') {
            json += "\\\"";
        } else if (inString == '\'' && c == '\'') {
            json += '"', inString = 0;
        } else if (!inString && c == '\'') {
            json += '"', inString = c;
        } else {
            if (c == '"') inString = inString ? 0 : c;
            json += c;
        }
    }
    return json;
}

QString leadingDigits(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit() && c.unicode() < 128) digits += c;
        else if (!digits.isEmpty()) break;
    }
    return digits;
}

// The copies the waybill requests and the sender record read.
void deriveAddress(RowValues& row)
{
    row[col("prov")] = row.value(col("省"));
    row[col("city")] = row.value(col("城市"));
    row[col("area")] = row.value(col("区县"));
    row[col("town")] = row.value(col("街道"));
    row[col("地址")] = row.value(col("详址"));
}

struct Key {
    const char* name;
    const char* column;
    bool clearedWhenAbsent;
};

void applyKeys(const QHash<QString, QString>& values, std::initializer_list<Key> keys, RowValues& row)
{
    for (const Key& k : keys) {
        const auto it = values.constFind(QString::fromLatin1(k.name));
        if (it != values.constEnd()) row[col(k.column)] = *it;
        else if (k.clearedWhenAbsent) row[col(k.column)] = QString();
    }
}

const std::initializer_list<const char*> shopNames = {"nick",  "user_id", "type",     "addr",           "city",
                                                      "contact_name", "country", "mobile_phone", "phone",
                                                      "province", "seller_company", "zip_code", "town"};
const std::initializer_list<const char*> profileNames = {"name", "unit", "addr",  "phon", "zip", "sign", "url",
                                                         "cust1", "cust2", "mob", "star", "mp", "mem"};
}  // namespace

std::optional<ShopAnswer> readShopAnswer(const QByteArray& gbkAnswer)
{
    const auto written = parts(fromGbk(gbkAnswer).toUtf8());
    if (!written) return std::nullopt;
    Members shop, profile;
    for (const Part& part : *written) {
        const bool single = part.quote == '\'';
        const auto parsed = parseUtf8Answer(single ? doubleQuoted(part.text) : part.text);
        if (!parsed) return std::nullopt;
        collect(*parsed, single ? profile : shop);
    }
    ShopAnswer answer;
    const auto shopTexts = texts(shop, shopNames);
    const auto profileTexts = texts(profile, profileNames);
    if (!shopTexts || !profileTexts) return std::nullopt;
    answer.shop = *shopTexts;
    answer.nick = answer.shop.value(QStringLiteral("nick")).trimmed().isEmpty() ? QString() : answer.shop.value(QStringLiteral("nick"));
    // Only a profile with a name is one the relay keeps.
    if (profileTexts->contains(QStringLiteral("name"))) answer.profile = *profileTexts;
    return answer;
}

void applyShopAnswer(const ShopAnswer& answer, RowValues& row)
{
    const QHash<QString, QString>& shop = answer.shop;
    if (shop.contains(QStringLiteral("user_id"))) row[col("seller_id")] = leadingDigits(shop.value(QStringLiteral("user_id")));
    const bool tmall = shop.value(QStringLiteral("type")) == QStringLiteral("B");
    row[col("type")] = tmall ? QStringLiteral("TM") : QStringLiteral("TB");
    row[col("lb")] = tmall ? col("天猫") : col("淘宝");
    applyKeys(shop,
              {{"addr", "详址", false},
               {"city", "城市", false},
               {"contact_name", "姓名", false},
               {"country", "区县", true},
               {"mobile_phone", "手机", false},
               {"phone", "固话", false},
               {"province", "省", false},
               {"seller_company", "单位名称", false},
               {"zip_code", "邮编", false},
               {"town", "街道", false}},
              row);
    deriveAddress(row);
    row[col("电话")] = row.value(col("手机")) + QLatin1Char(' ') + row.value(col("固话"));

    QHash<QString, QString> profile = answer.profile;
    for (QString& value : profile)
        if (value == QStringLiteral("null")) value.clear();
    applyKeys(profile,
              {{"name", "姓名", false},
               {"unit", "单位名称", false},
               {"addr", "地址", false},
               {"phon", "固话", false},
               {"zip", "邮编", false},
               {"sign", "签名", false},
               {"url", "网址", false},
               {"cust1", "自定义1", false},
               {"cust2", "自定义2", false},
               {"mob", "手机", false},
               {"star", "始发地", false},
               {"mp", "电话", false},
               {"mem", "备注", false}},
              row);
}

std::optional<SubscriptionAnswer> readSubscriptionAnswer(const QByteArray& gbkAnswer)
{
    SubscriptionAnswer answer;
    // An empty answer proves nothing, as a refusal does not.
    if (gbkAnswer.trimmed().isEmpty()) return answer.refused = true, answer;
    const auto root = parseAnswer(gbkAnswer);
    if (!root || !root->isObject()) return std::nullopt;
    answer.refused = refusedBy(*root);
    if (answer.refused) return answer;
    Members members;
    collect(*root, members);
    const auto values = texts(members, {"detail", "district", "city", "town", "cpCode", "province"});
    if (!values) return std::nullopt;
    answer.values = *values;
    return answer;
}

void applySubscriptionAnswer(const SubscriptionAnswer& answer, RowValues& row)
{
    applyKeys(answer.values,
              {{"detail", "详址", false},
               {"district", "区县", true},
               {"city", "城市", true},
               {"town", "街道", true},
               {"cpCode", "快递", false},
               {"province", "省", false}},
              row);
    deriveAddress(row);
}

bool applicationAccepted(const QByteArray& gbkAnswer)
{
    const auto root = parseAnswer(gbkAnswer);
    if (!root || !root->isObject()) return false;
    const Json::Value success = root->get("Success", Json::Value());
    return success.isBool() && success.asBool();
}
