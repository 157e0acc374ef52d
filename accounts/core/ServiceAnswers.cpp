#include "ServiceAnswers.h"
#include "Gbk.h"
#include "GbkBytes.h"

namespace {
QString col(const char* utf8) { return QString::fromUtf8(utf8); }

class Answer {
public:
    explicit Answer(const QByteArray& text) : text_(text) {}
    bool has(const QByteArray& search) const { return gbk::bytePos(text_, search) > 0; }
    // The value at the search text's position plus `offset`, up to `end`; an absent
    // search text reads from the offset alone, as the services' readers always did.
    QString value(const QByteArray& search, int offset, char end) const
    {
        const qsizetype start = gbk::bytePos(text_, search) + offset;
        const qsizetype stop = text_.indexOf(end, std::max<qsizetype>(start - 1, 0));
        return fromGbk(stop < 0 ? gbk::from(text_, start) : gbk::cut(text_, start, stop + 1 - start));
    }

private:
    QByteArray text_;
};

struct Key {
    const char* search;
    int offset;
    const char* column;
    bool clearedWhenAbsent;
};

void readKeys(const Answer& answer, const std::initializer_list<Key>& keys, RowValues& row)
{
    for (const Key& k : keys) {
        if (answer.has(k.search))
            row[col(k.column)] = answer.value(k.search, k.offset, '"');
        else if (k.clearedWhenAbsent)
            row[col(k.column)] = QString();
    }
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

QString leadingDigits(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit() && c.unicode() < 128) digits += c;
        else if (!digits.isEmpty()) break;
    }
    return digits;
}
}  // namespace

std::optional<QString> shopNick(const QByteArray& answer)
{
    const Answer a(answer);
    if (!a.has("\"nick\"")) return std::nullopt;
    return a.value("\"nick\"", 8, '"');
}

void readShopAnswer(const QByteArray& answer, RowValues& row)
{
    const Answer a(answer);
    // The relay writes the number and whatever follows it up to the closing brace;
    // the column keeps the number.
    if (a.has("\"user_id\"")) row[col("seller_id")] = leadingDigits(a.value("\"user_id\"", 10, '}'));
    const bool tmall = a.value("\"type\"", 8, '"') == QStringLiteral("B");
    row[col("type")] = tmall ? QStringLiteral("TM") : QStringLiteral("TB");
    row[col("lb")] = tmall ? col("天猫") : col("淘宝");
    readKeys(a,
             {{"\"addr\"", 8, "详址", false},
              {"city", 7, "城市", false},
              {"contact_name", 15, "姓名", false},
              {"country", 10, "区县", true},
              {"mobile_phone", 15, "手机", false},
              {"\"phone\"", 9, "固话", false},
              {"province", 11, "省", false},
              {"seller_company", 17, "单位名称", false},
              {"zip_code", 11, "邮编", false},
              {"town", 7, "街道", false}},
             row);
    deriveAddress(row);
    row[col("电话")] = row.value(col("手机")) + QLatin1Char(' ') + row.value(col("固话"));

    if (!a.has("'name'")) return;
    const std::pair<const char*, const char*> profile[] = {
        {"'name'", "姓名"},   {"'unit'", "单位名称"}, {"'addr'", "地址"},   {"'phon'", "固话"},  {"'zip'", "邮编"},
        {"'sign'", "签名"},   {"'url'", "网址"},      {"'cust1'", "自定义1"}, {"'cust2'", "自定义2"},
        {"'mob'", "手机"},    {"'star'", "始发地"},   {"'mp'", "电话"},     {"'mem'", "备注"}};
    for (const auto& [search, column] : profile) {
        const QByteArray key(search);
        const QString value = a.value(key, int(key.size()) + 2, '\'');
        row[col(column)] = value == QStringLiteral("null") ? QString() : value;
    }
}

void readSubscriptionAnswer(const QByteArray& answer, RowValues& row)
{
    const Answer a(answer);
    readKeys(a,
             {{"detail", 9, "详址", false},
              {"district", 11, "区县", true},
              {"city", 7, "城市", true},
              {"town", 7, "街道", true},
              {"cpCode", 9, "快递", false},
              {"province", 11, "省", false}},
             row);
    deriveAddress(row);
}

bool subscriptionRefused(const QByteArray& answer) { return answer.left(25).contains("false"); }
