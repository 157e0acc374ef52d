#include "FixedTemplate.h"

#include "FileChunks.h"

#include "Gbk.h"
#include "GbkBytes.h"
#include "ImportedText.h"
#include "SysUtils.h"

#include <initializer_list>

namespace {

QByteArray gbkOf(const char* utf8) { return toGbk(QString::fromUtf8(utf8)); }
QString text(const QByteArray& gbkBytes) { return fromGb18030(gbkBytes); }
bool holds(const QByteArray& text, const QByteArray& marker) { return gbk::pos(text, marker) > 0; }
// Up to and including the first `marker`; "" when it is absent.
QByteArray upTo(const QByteArray& text, const QByteArray& marker)
{
    const qsizetype p = gbk::pos(text, marker);
    return p == 0 ? QByteArray() : text.left(p - 1 + marker.size());
}

const QString kFile = QStringLiteral("文件");

// The fields of one line, each ended by a comma; past the last comma every field is
// empty, so that a short row never runs into the next line. A field longer than the
// limit, the note among them, raises Exception naming the line.
class LineFields {
public:
    LineFields(const QByteArray& line, qint64 number, const RowLimits& limits)
        : line_(line), number_(number), limits_(limits)
    {
    }
    QByteArray take()
    {
        const qsizetype comma = line_.indexOf(',', at_);
        if (comma < 0) {
            ended_ = true;
            const QByteArray rest = at_ < line_.size() ? checked(line_.mid(at_)) : QByteArray();
            at_ = line_.size() + 1;
            return rest;
        }
        const QByteArray field = checked(line_.mid(at_, comma - at_));
        at_ = comma + 1;
        return field;
    }
    // The field the next take() gives, without taking it.
    QByteArray peek() const
    {
        const qsizetype comma = line_.indexOf(',', at_);
        return at_ >= line_.size() ? QByteArray() : line_.mid(at_, comma < 0 ? -1 : comma - at_);
    }
    // The rest of the line after the comma that ended the last field; nullopt when
    // the last field ran to the end of the line.
    std::optional<QByteArray> rest() const
    {
        if (ended_) return std::nullopt;
        return checked(line_.mid(at_));
    }

private:
    QByteArray checked(QByteArray field) const
    {
        if (field.size() > limits_.cell) throw Exception(limits_.cellTooLong(kFile, number_));
        return field;
    }

    const QByteArray& line_;
    qint64 number_;
    const RowLimits& limits_;
    qsizetype at_ = 0;
    bool ended_ = false;
};

const QByteArray kMunicipalities = gbkOf("北京市天津市上海市重庆市");

void setPhones(TemplateOrder& o, LineFields& fields)
{
    QByteArray p = gbk::trim(fields.take());
    QByteArray mobile, landline;
    o.phones = text(p);
    const qsizetype blank = p.indexOf(' ');
    if (blank >= 0) {
        const QByteArray after = p.mid(blank + 1);
        (after.startsWith('1') ? mobile : landline) = after;
        p = p.left(blank);
    }
    (p.startsWith('1') ? mobile : landline) = p;
    const QByteArray second = fields.peek();
    if (second.startsWith('1') || second.startsWith('0')) {
        fields.take();
        QByteArray& into = second.startsWith('1') ? mobile : landline;
        into = (into + ' ' + second);
        while (into.startsWith(' ')) into.remove(0, 1);
        o.phones = text(landline + ' ' + mobile);
    }
    mobile.replace("'", "");
    landline.replace("'", "");
    o.mobile = text(mobile);
    o.landline = text(landline);
}

void setSplitAddress(ImportedAddress& a, LineFields& fields)
{
    const QByteArray province = fields.take();
    const QByteArray city = gbk::trim(fields.take());
    const QByteArray district = fields.take();
    const QByteArray street = fields.take();
    QByteArray p = province;
    const bool municipality = p.isEmpty() && !city.isEmpty() && kMunicipalities.contains(city);
    if (municipality) p = city;
    a.province = text(p);
    a.city = text(city);
    a.district = text(district);
    a.street = text(street);
    a.address = text((municipality ? QByteArray() : p) + city + district + street);
}

} // namespace

void splitTemplateAddress(ImportedAddress& a)
{
    QByteArray u = toGbkKeepingAll(a.address);
    // Province: up to 省, else 自治区, else 市.
    QByteArray province;
    for (const char* marker : {"省", "自治区", "市"}) {
        province = upTo(u, gbkOf(marker));
        if (!province.isEmpty()) break;
    }
    u = gbk::trim(u.mid(province.size()));

    // City: up to 自治州, else 市; 盟 where there is no 市 or the text before holds one;
    // 地区 where there is neither, or the text before holds 地区 or 县.
    const QByteArray zhou = gbkOf("自治州"), shi = gbkOf("市"), meng = gbkOf("盟"), diqu = gbkOf("地区"),
                     xian = gbkOf("县");
    QByteArray cityText = holds(u, zhou) ? upTo(u, zhou) : upTo(u, shi);
    if (cityText.isEmpty() || holds(cityText, meng)) cityText = upTo(u, meng);
    if (cityText.isEmpty() || holds(cityText, diqu) || holds(cityText, xian)) cityText = upTo(u, diqu);
    QByteArray city;
    const bool municipality = province == gbkOf("北京市") || province == gbkOf("上海市") ||
                              province == gbkOf("天津市") || province == gbkOf("重庆市");
    if (municipality) {
        city = province;
        if (cityText == province) u = u.mid(cityText.size());
    } else if (!cityText.isEmpty()) {
        city = cityText;
        u = gbk::trim(u.mid(cityText.size()));
    }

    QByteArray district, town;
    if (const qsizetype p = divisionEnd(u, {gbkOf("县"), gbkOf("区"), shi, gbkOf("旗")})) {
        district = u.left(p - 1);
        u = gbk::trim(u.mid(p - 1));
    }
    if (const qsizetype p = divisionEnd(u, {gbkOf("镇"), gbkOf("乡"), gbkOf("街道")})) {
        town = u.left(p - 1);
        u = gbk::trim(u.mid(p - 1));
    }
    a.province = fromGbkKeepingAll(province);
    a.city = fromGbkKeepingAll(city);
    a.district = fromGbkKeepingAll(district);
    a.town = fromGbkKeepingAll(town);
    a.street = fromGbkKeepingAll(u);
}

FixedTemplateReader::FixedTemplateReader(FileChunks& file, bool textFile, RowLimits limits)
    : file_(file), textFile_(textFile), limits_(limits)
{
    encoding_ = *readEncoding(file);
    file.rewind();

    // The first 10 bytes of the text tell whether it begins with a header line.
    while (text_.size() < 10 && nextLines()) {}
    const QByteArray head = text_.left(10);
    if (!holds(head, gbkOf("人")) && !holds(head, gbkOf("姓名"))) return;  // the first line is an order too
    qsizetype end = text_.indexOf('\n');
    if (end < 0) end = text_.size();
    const QByteArray header = lineAt(end);
    prices_ = holds(header, gbkOf("单价"));
    splitAddress_ = holds(header, gbkOf("省"));
    at_ = end + 1;
    line_ = 1;
}

QByteArray FixedTemplateReader::lineAt(qsizetype end) const
{
    // A line cut by the reader's limit comes without its end: longer than a row.
    if (end - at_ > limits_.row) throw Exception(limits_.rowTooLong(kFile, line_ + 1));
    return text_.mid(at_, end - at_);
}

bool FixedTemplateReader::nextLines()
{
    QByteArray lines = file_.takeLines("\n", limits_.lineRead());
    if (lines.isNull()) return false;
    lines = importedChunkAsGbk(lines, encoding_, first_);
    first_ = false;
    if (textFile_) gbk::replaceAll(lines, gbkOf("，"), ",");
    text_.remove(0, at_);
    at_ = 0;
    text_ += lines;
    return true;
}

bool FixedTemplateReader::next(TemplateOrder& o)
{
    while (at_ < text_.size() || nextLines()) {
        // A line ends at LF, with or without CR before it: files typed on any system.
        qsizetype end = text_.indexOf('\n', at_);
        if (end < 0) end = text_.size();
        QByteArray line = lineAt(end);
        at_ = end + 1;
        ++line_;
        if (line.endsWith('\r')) line.chop(1);
        if (!line.contains(',') || line.startsWith(',')) continue;

        o = TemplateOrder();
        o.row = ++row_;
        LineFields fields(line, line_, limits_);
        o.recipient = text(fields.take());
        setPhones(o, fields);
        if (splitAddress_) {
            setSplitAddress(o.address, fields);
        } else {
            o.address.address = text(fields.take());
            splitTemplateAddress(o.address);
        }
        o.address.street.replace(QLatin1Char('\''), QLatin1Char('"'));
        fillEmptyStreet(o.address);
        o.title = text(fields.take());
        o.variant = text(fields.take());
        const QByteArray quantity = fields.take();
        o.quantity = gbk::trim(quantity).isEmpty() ? QStringLiteral("1") : text(quantity);
        if (prices_) {
            const QByteArray price = fields.take(), paid = fields.take(), cod = fields.take();
            if (!gbk::trim(price).isEmpty()) o.price = text(price);
            if (!gbk::trim(paid).isEmpty()) o.paid = text(paid);
            // Cash on delivery only for an amount above 0: "0.00" is a prepaid order.
            bool number = false;
            const double amount = gbk::trim(cod).toDouble(&number);
            if (!gbk::trim(cod).isEmpty() && (!number || amount > 0)) o.cashOnDelivery = text(cod);
        }
        if (const auto rest = fields.rest()) o.note = text(*rest);
        return true;
    }
    return false;
}
