/*
 * Turns the cells of one source row into an order row of fixed slots. build() first places the
 * mapped cells, then applies rules in a set order, later ones reading what earlier ones left in
 * the row. A slot is a position in importedColumns(), and the masks, texts and values of
 * MappedOrder are all indexed by it. The recipient, the time text and the numbering carry over
 * from row to row in MappedRowBuilder, so rows must pass through one builder in file order. A slot
 * given only a text has no usable value until convert() has run.
 */
#include "MappedRow.h"
#include "AutoMap.h"
#include "Gbk.h"
#include "GbkBytes.h"
#include "OrderWriter.h"
#include "TimeBase.h"

const std::vector<const char*>& importedColumns()
{
    // MappedOrder keeps one bit for each slot in a quint64, so this list must not grow past 64
    // names.
    static const std::vector<const char*> columns = [] {
        std::vector<const char*> c;
        for (const MappingTarget& t : mappingTargets()) c.push_back(t.column);
        for (const char* derived : {"name", "内件信息", "type", "cod", "town", "国家", "总数量", "properties", "buyer_nick",
                                    "creatime", "pay_time", "paytime", "gid", "orderno", "ordercount", "channel", "statu",
                                    "tid", "目的地", "目的地编码", "集包地", "集包地编码", "收件网点", "收件网点编码", "saddr"})
            c.push_back(derived);
        return c;
    }();
    return columns;
}

int importedSlot(const QString& name)
{
    static const QHash<QString, int> byName = [] {
        QHash<QString, int> h;
        const std::vector<const char*>& columns = importedColumns();
        // insert() replaces, so a name standing twice in the list would resolve to its later
        // place.
        for (size_t i = 0; i < columns.size(); ++i) h.insert(QString::fromUtf8(columns[i]), int(i));
        return h;
    }();
    return byName.value(name, -1);
}

const char* importedColumn(const QString& name)
{
    const int slot = importedSlot(name);
    return slot < 0 ? nullptr : importedColumns()[size_t(slot)];
}

namespace {

// The slots of the columns the rules below write.
struct Slots {
    int operator()(const char* column) const { return importedSlot(QString::fromUtf8(column)); }
};
const Slots slotOf;
// Worked out during static initialisation through importedSlot(), whose lists are built on first
// use, so mappingTargets() has to answer that early. The rules don't check for -1: a column
// renamed in the list must be renamed here too.
const int sName = slotOf("姓名"), sNameCopy = slotOf("name"), sAddress = slotOf("地址"), sPhone = slotOf("电话"),
          sMobile = slotOf("手机"), sLandline = slotOf("固话"), sCount = slotOf("数量"), sTotalCount = slotOf("总数量"),
          sVariant = slotOf("规格"), sProperties = slotOf("properties"), sCarrier = slotOf("快递"),
          sWaybill = slotOf("快递单号"), sNick = slotOf("昵称"), sBuyerNick = slotOf("buyer_nick"),
          sCollect = slotOf("代收金额"), sPaid = slotOf("付款总额"), sType = slotOf("type"), sCod = slotOf("cod"),
          sItems = slotOf("内件信息"), sCreated = slotOf("creatime"), sPayTime = slotOf("pay_time"),
          sPaidTime = slotOf("paytime"), sGid = slotOf("gid"), sOrderNo = slotOf("orderno"), sChannel = slotOf("channel"),
          sStatus = slotOf("statu"), sOrder = slotOf("订单号"), sTid = slotOf("tid");

QString trimmedCell(const QString& cell)
{
    // Only characters up to U+0020 are cut. A full-width space (U+3000) stays, which
    // QString::trimmed() would remove, so a cell of that alone counts as filled.
    qsizetype b = 0, e = cell.size();
    while (b < e && cell[b].unicode() <= 0x20) ++b;
    while (e > b && cell[e - 1].unicode() <= 0x20) --e;
    return cell.mid(b, e - b);
}

// An empty text, or one that is no number, gives 0, so an amount that is not set compares as zero.
double number(const QString& v) { return v.trimmed().toDouble(); }

void removeFirst(QString& text, const QString& sub)
{
    const qsizetype p = text.indexOf(sub);
    if (p >= 0) text.remove(p, sub.size());
}

} // namespace

MappedOrder::MappedOrder() : texts_(importedColumns().size()), values_(importedColumns().size()) {}

void MappedOrder::clear()
{
    // Texts must be emptied because text() answers without looking at the bits. Old values may
    // stay: with its bit down a value no longer counts.
    for (size_t i = 0; i < texts_.size(); ++i)
        if (has(int(i))) texts_[i].clear();
    set_ = converted_ = 0;
}

void MappedOrder::set(int slot, const QString& text)
{
    texts_[size_t(slot)] = text;
    set_ |= quint64(1) << slot;
    // A value converted from the former text no longer fits, so convert() has to make it anew.
    converted_ &= ~(quint64(1) << slot);
}

void MappedOrder::set(int slot, const QString& text, const CellValue& value)
{
    set(slot, text);
    values_[size_t(slot)] = value;
    // Raised last, because setting the text has just lowered this bit.
    converted_ |= quint64(1) << slot;
}

void MappedOrder::copy(int from, int to)
{
    // A converted value goes over as it stands, in the type of `from`; a bare text is converted
    // later by the type of `to`. Copying a slot that is not set makes `to` a set slot with an
    // empty text.
    if ((converted_ >> from) & 1) set(to, texts_[size_t(from)], values_[size_t(from)]);
    else set(to, texts_[size_t(from)]);
}

void MappedOrder::convert(const std::vector<TFieldType>& types)
{
    // With set_ 0b0111 and converted_ 0b0010, pending is 0b0101: slots 0 and 2 are converted.
    const quint64 pending = set_ & ~converted_;
    for (size_t i = 0; i < texts_.size(); ++i) {
        if (!((pending >> i) & 1)) continue;
        try {
            values_[i] = valueFromString(types[i], texts_[i]);
        } catch (const Exception&) {
            throw Exception(refusedValue(importedColumns()[i], texts_[i]));
        }
    }
    // Reached only when no text was refused. After a throw the mask is unchanged, and a further
    // call takes the same slots again.
    converted_ = set_;
}

MappedRowBuilder::MappedRowBuilder(const QStringList& mapping, QString channel, std::vector<TFieldType> types)
    : channel_(std::move(channel)), types_(std::move(types))
{
    // An unknown name gives -1 like an empty one, and build() passes over that source column. Two
    // source columns may share a slot: the later filled cell that converts wins.
    for (const QString& column : mapping) slotOfSource_.push_back(column.isEmpty() ? -1 : importedSlot(column));
}

// Sorts numbers by their first digit: "13800000000,021555" gives mobile 13800000000 and landline
// 021555. The part left of the separator is written last, so if both begin with 1 the left one
// stays.
void MappedRowBuilder::phones(MappedOrder& row)
{
    QString t = row.text(sPhone);
    if (!t.isEmpty()) {
        qsizetype sep = t.indexOf(u' ');
        if (sep < 0) sep = t.indexOf(QStringLiteral("，"));
        if (sep < 0) sep = t.indexOf(u',');
        if (sep >= 0) {
            const QString after = t.mid(sep + 1);
            row.set(after.startsWith(u'1') ? sMobile : sLandline, after);
            t = t.left(sep);
        }
        row.set(t.startsWith(u'1') ? sMobile : sLandline, t);
    }
    QString mobile = row.text(sMobile);
    mobile.remove(u'\'');
    QString landline = row.text(sLandline);
    landline.remove(u'\'');
    // Numbers are carried as a pair and only when both are missing. A row with just one keeps the
    // other empty, so the numbers of two recipients never mix.
    if (mobile.isEmpty() && landline.isEmpty()) {
        mobile = carryMobile_;
        landline = carryLandline_;
    } else {
        carryMobile_ = mobile;
        carryLandline_ = landline;
    }
    row.set(sMobile, mobile);
    row.set(sLandline, landline);
    // trimmed() drops the joining space when one of the two is empty.
    row.set(sPhone, (mobile + u' ' + landline).trimmed());
}

bool MappedRowBuilder::build(const QStringList& cells, int count, qint64 seconds, quint64 tickMs, MappedOrder& row)
{
    row.clear();
    int filled = 0;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QString cell = trimmedCell(cells[i]);
        if (cell.isEmpty()) continue;
        // Counted before the mapping is looked at: a row filled only in columns that are not
        // imported still does not end the import.
        ++filled;
        const int slot = i < qsizetype(slotOfSource_.size()) ? slotOfSource_[size_t(i)] : -1;
        if (slot < 0) continue;
        const TFieldType type = types_[size_t(slot)];
        if (type == TFieldType::ftString) {
            row.set(slot, cell);
            continue;
        }
        try {
            // The conversion runs before set() is entered, so a throw leaves the slot's text,
            // value and bits untouched.
            row.set(slot, cell, valueFromString(type, cell));
        } catch (const Exception&) {
            // The column cannot take it: it keeps what an earlier column gave it.
        }
    }
    // Returns before the carried fields and the numbering are touched.
    if (filled == 0) return false;

    row.set(sItems, QStringLiteral("-"));

    if (number(row.text(sCollect)) > 0) {
        if (number(row.text(sPaid)) == 0) row.copy(sCollect, sPaid);
        row.set(sType, QStringLiteral("cod"));
        row.set(sCod, QStringLiteral("-1"));
    }

    phones(row);

    if (row.text(sName).isEmpty()) row.set(sName, carryName_);
    else carryName_ = row.text(sName);
    row.set(sNameCopy, row.text(sName));

    if (row.text(sAddress).isEmpty()) row.set(sAddress, carryAddress_);
    // Remembered before normaliseAddress may rewrite it, so the next row without an address hands
    // that function the same text.
    if (!row.text(sAddress).isEmpty()) carryAddress_ = row.text(sAddress);
    if (normaliseAddress) normaliseAddress(row);

    if (row.text(sCount).isEmpty()) row.set(sCount, QStringLiteral("1"));
    row.copy(sCount, sTotalCount);
    if (!row.text(sVariant).isEmpty()) row.set(sProperties, row.text(sVariant));
    // Two characters (4 GBK bytes), never half of one: "EMS" stays whole.
    if (!row.text(sCarrier).isEmpty()) row.set(sCarrier, fromGbk(gbk::safeCut(toGbk(row.text(sCarrier)), 4)));
    if (!row.text(sWaybill).isEmpty()) {
        QString w = row.text(sWaybill);
        // Each mark goes once, wherever it stands: "No:'75001" becomes "75001".
        removeFirst(w, QStringLiteral("No:"));
        removeFirst(w, QStringLiteral("'"));
        row.set(sWaybill, w);
    }
    if (!row.text(sNick).isEmpty()) row.set(sBuyerNick, row.text(sNick));

    if (seconds != timeSeconds_) {   // rows of one second share the text
        timeSeconds_ = seconds;
        timeText_ = DateTimeToStoredText(timeBaseDateTime(seconds, 0));
    }
    row.set(sCreated, timeText_);
    row.set(sPayTime, timeText_);
    row.set(sPaidTime, timeText_);
    row.set(sGid, QStringLiteral("0"));
    row.set(sOrderNo, QStringLiteral("1"));
    row.set(sChannel, channel_);
    row.set(sStatus, QStringLiteral("等待发货"));

    // The apostrophe spreadsheets put before long numbers goes first, so that a cell
    // of an apostrophe alone gets a number too rather than an empty group key.
    QString order = row.text(sOrder);
    removeFirst(order, QStringLiteral("'"));
    if (order.isEmpty()) order = numbers_.next(seconds, count, tickMs, orderNumberTaken);
    row.set(sOrder, order);
    row.set(sTid, order);
    return true;
}
