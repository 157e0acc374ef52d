#include "ReportFile.h"

#include "FileChunks.h"

#include "Gbk.h"
#include "GbkBytes.h"
#include "SysUtils.h"

#include <vector>

namespace {

const QByteArray kOrderHeader = toGbk(QStringLiteral("\"订单编号\",\"买家会员名\""));
const QByteArray kItemHeader = toGbk(QStringLiteral("\"订单编号\",\"标题\""));
const QByteArray kResavedOrderHeader = toGbk(QStringLiteral("订单编号,买家会员名"));
const QByteArray kResavedItemHeader = toGbk(QStringLiteral("订单编号,标题"));
const QByteArray kRowStart("\n=\"");
const QByteArray kItemStart("=\"");
const QByteArray kNull("null");

// The next row: its bytes, from after `start` (the mark its row begins with) up to the
// next line that begins a row, or the end of the text; null when no row is left. The
// row is let go of from the window. A row longer than the limit raises Exception
// naming `name` and the line the row begins on; it is read no further than that.
struct RowText {
    QByteArray bytes;
    qint64 line = 0;
};
RowText rowText(FileChunks& file, const QByteArray& start, const RowLimits& limits, const QString& name)
{
    if (!file.skipTo(start)) return {};
    RowText row{{}, file.line() + start.count('\n')};
    const qsizetype begin = start.size();
    qsizetype end = file.find(kRowStart, begin, limits.row);
    if (end < 0) end = file.window().size();
    if (end - begin > limits.row) throw Exception(limits.rowTooLong(name, row.line));
    row.bytes = file.bytes(begin, end);
    if (row.bytes.isNull()) row.bytes = QByteArray("");   // an empty row is a row still
    file.release(end);
    return row;
}

// Most fields are numbers, dates and codes: plain ASCII needs no converter.
QString text(const QByteArray& gbkBytes)
{
    for (char c : gbkBytes)
        if (gbk::isHigh(c)) return fromGb18030(gbkBytes);
    return QString::fromLatin1(gbkBytes);
}

QByteArray nullToEmpty(const QByteArray& value) { return value == kNull ? QByteArray() : value; }

// The field reader of one row: each field runs from the cursor to the next quote, and
// the next field begins three bytes after that quote ('","'). A field longer than the
// limit raises Exception.
class Fields {
public:
    Fields(const RowText& row, const RowLimits& limits, const QString& name)
        : t_(row.bytes), at_(0), end_(row.bytes.size()), line_(row.line), limits_(limits), name_(name)
    {
    }

    QByteArray take()
    {
        if (at_ >= end_) return {};
        qsizetype quote = t_.indexOf('"', at_);
        if (quote < 0 || quote >= end_) quote = end_;  // a row cut short: the rest is the field
        if (quote - at_ > limits_.cell) throw Exception(limits_.cellTooLong(name_, line_));
        const QByteArray field = t_.mid(at_, quote - at_);
        lastQuote_ = quote;
        at_ = quote + 3;
        return field;
    }
    qsizetype lastQuote() const { return lastQuote_; }
    void moveTo(qsizetype at) { at_ = at; }
    // The cursor past the next quote from `at` and the two bytes after it.
    qsizetype pastQuote(qsizetype at) const
    {
        const qsizetype quote = t_.indexOf('"', at);
        return quote < 0 || quote >= end_ ? end_ : quote + 3;
    }
    char byteAt(qsizetype at) const { return at < end_ ? t_[at] : '\0'; }

private:
    const QByteArray& t_;
    qsizetype at_;
    qsizetype end_;
    qint64 line_;
    const RowLimits& limits_;
    const QString& name_;
    qsizetype lastQuote_ = 0;
};

// The platform's order states, as the order list names them.
QString statusOf(const QString& platform)
{
    if (platform == QStringLiteral("买家已付款，等待卖家发货") || platform == QStringLiteral("卖家部分发货"))
        return QStringLiteral("等待发货");
    if (platform == QStringLiteral("卖家已发货，等待买家确认")) return QStringLiteral("已发货");
    if (platform == QStringLiteral("等待买家付款")) return QStringLiteral("待付款");
    QString status = platform;
    const qsizetype at = status.indexOf(QStringLiteral("交易"));
    if (at >= 0) status.replace(at, 2, QStringLiteral("已"));
    return status;
}

// The text before the first blank, the rest after it; without a blank an empty part
// and the text left whole.
QByteArray cutAtBlank(QByteArray& rest)
{
    const qsizetype blank = rest.indexOf(' ');
    if (blank < 0) return {};
    const QByteArray part = rest.left(blank);
    rest = rest.mid(blank + 1);
    return part;
}

// The beginning of the street up to and including the first 街道, else 镇, else 乡.
QByteArray townOf(const QByteArray& street)
{
    static const QByteArray markers[] = {toGbk(QStringLiteral("街道")), toGbk(QStringLiteral("镇")),
                                         toGbk(QStringLiteral("乡"))};
    for (const QByteArray& m : markers) {
        const qsizetype p = gbk::pos(street, m);
        if (p > 0) return street.left(p - 1 + m.size());
    }
    return {};
}

void setAddress(ReportOrder& o, const QByteArray& address)
{
    o.address = text(address);
    QByteArray rest = address;
    const QByteArray province = cutAtBlank(rest);
    const QByteArray city = cutAtBlank(rest);
    const QByteArray district = cutAtBlank(rest);
    o.province = text(province);
    o.city = text(city);
    o.district = text(district);
    o.street = text(rest);
    o.town = text(townOf(rest));
}

// An address the buyer changed: "省 市 区 镇 街道", with a run of three blanks somewhere
// that is dropped; town and street are joined.
void setChangedAddress(ReportOrder& o, QByteArray address)
{
    const qsizetype run = address.indexOf("   ");
    if (run >= 0) address.remove(run, 3);
    o.address = text(address);
    QByteArray rest = address;
    o.province = text(cutAtBlank(rest));
    o.city = text(cutAtBlank(rest));
    o.district = text(cutAtBlank(rest));
    QByteArray street = rest;
    const qsizetype blank = street.indexOf(' ');
    if (blank >= 0) street.remove(blank, 1);
    o.street = text(street);
    o.town = text(cutAtBlank(rest));
}

QByteArray withoutFirst(QByteArray value, const QByteArray& sub)
{
    gbk::removeFirst(value, sub);
    return value;
}

} // namespace

ReportHeader reportHeader(QByteArrayView t)
{
    if (t.startsWith(kOrderHeader)) return ReportHeader::OrderReport;
    if (t.startsWith(kItemHeader)) return ReportHeader::ItemReport;
    if (t.startsWith(kResavedOrderHeader)) return ReportHeader::ResavedOrderReport;
    if (t.startsWith(kResavedItemHeader)) return ReportHeader::ResavedItemReport;
    return ReportHeader::Other;
}

std::optional<QString> lineOid(const QString& orderNumber, int lineCount, int k)
{
    if (lineCount <= 1) return orderNumber;
    const QByteArray bytes = toGbk(orderNumber);
    if (bytes.size() < 5) return std::nullopt;
    const QByteArray head = bytes.left(bytes.size() - 4);
    for (char c : head)
        if (c < '0' || c > '9') return std::nullopt;
    return FloatToStr(head.toDouble() + k) + fromGbk(bytes.right(4));
}

bool OrderReportReader::next(ReportOrder& o)
{
    static const QString name = QStringLiteral("订单报表");
    const RowText read = rowText(file_, kRowStart, limits_, name);
    if (read.bytes.isNull()) return false;
    Fields row(read, limits_, name);
    std::vector<QByteArray> f(41);
    for (int i = 1; i <= 3; ++i) f[size_t(i)] = row.take();
    // Field 4 empty or a formula: the reading goes on two fields further, as the
    // platform's layout of such rows has it.
    const qsizetype q = row.lastQuote();
    if (row.byteAt(q + 3) == '"') row.moveTo(row.pastQuote(row.pastQuote(q + 4)));
    for (int i = 4; i <= 33; ++i) f[size_t(i)] = row.take();
    row.moveTo(row.lastQuote() + 4);  // field 34 is a formula
    for (int i = 34; i <= 40; ++i) f[size_t(i)] = row.take();

    o = ReportOrder();
    o.row = ++row_;
    o.orderNumber = text(f[1]);
    o.buyer = text(f[2]);
    o.postage = text(f[5]);
    o.paid = text(f[7]);
    o.status = statusOf(text(f[11]));
    o.message = text(nullToEmpty(f[12]));
    o.recipient = text(f[13]);
    const QByteArray changed = f[40];
    if (!changed.isEmpty() && changed != kNull) setChangedAddress(o, changed);
    else setAddress(o, f[14]);
    const QByteArray landline = nullToEmpty(withoutFirst(f[16], "'"));
    const QByteArray mobile = nullToEmpty(withoutFirst(f[17], "'"));
    o.landline = text(landline);
    o.mobile = text(mobile);
    o.phones = text(gbk::trim(mobile + ' ' + landline));
    o.created = text(f[18]);
    o.paidAt = f[19].isEmpty() ? o.created : text(f[19]);
    QByteArray title = f[20];
    const qsizetype comma = gbk::pos(title, toGbk(QStringLiteral("，")));
    if (comma > 0) title.truncate(comma - 1);
    o.title = text(title);
    o.lineCount = text(f[21]);
    o.waybill = text(withoutFirst(f[22], "No:"));
    // Cut on a character: a carrier name cut inside a character matches no template.
    o.carrier = text(gbk::safeCut(nullToEmpty(f[23]), 4));
    o.memo = text(withoutFirst(f[24] == "'null" ? QByteArray() : f[24], "'"));
    o.totalQuantity = text(f[25]);
    o.shop = text(f[27]);
    o.invoice = text(f[31]);
    o.tradeFrom = f[32].isEmpty() ? QStringLiteral("pc") : QStringLiteral("wap");
    const qsizetype bar = f[39].indexOf('|');
    o.variant = text(nullToEmpty(bar >= 0 ? f[39].mid(bar + 1) : f[39]));
    return true;
}

bool ItemReportReader::next(ReportItem& item)
{
    static const QString name = QStringLiteral("宝贝报表");
    const RowText read = rowText(file_, kItemStart, limits_, name);
    if (read.bytes.isNull()) return false;
    Fields row(read, limits_, name);
    QByteArray f[10];
    for (int i = 1; i <= 9; ++i) f[i] = row.take();

    item = ReportItem();
    item.row = ++row_;
    item.orderNumber = text(f[1]);
    item.price = text(f[3]);
    item.quantity = text(f[4]);
    item.merchantCode = text(nullToEmpty(f[5]));
    QString variant = text(f[6] + ' ' + f[7]);
    variant.remove(QStringLiteral("null"));
    item.variant = variant.trimmed().replace(QStringLiteral("："), QStringLiteral(":"));
    item.closed = text(f[9]) == QStringLiteral("交易关闭");
    return true;
}
