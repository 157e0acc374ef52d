#include "EncryptedOrders.h"
#include "Gbk.h"
#include "GbkBytes.h"
#include "ImportedRows.h"
#include "OrderNumbers.h"
#include "ParcelColumns.h"
#include "PrintedOrder.h"
#include "RowLimits.h"
#include "TimeBase.h"
#include <QFile>
#include <algorithm>
#include <functional>

namespace {
// The shou columns of the 15 fields; the first and second fill two columns each.
const char* const fieldColumns[15][2] = {
    {"订单号", "tid"}, {"姓名", "name"}, {"电话", nullptr}, {"地址", nullptr}, {"内件信息", nullptr},
    {"快递", nullptr}, {"快递单号", nullptr}, {"目的地", nullptr}, {"目的地编码", nullptr}, {"集包地", nullptr},
    {"集包地编码", nullptr}, {"收件网点", nullptr}, {"sendname", nullptr}, {"sendphone", nullptr}, {"saddr", nullptr},
};
}

QString orderListPath(const QString& programFolder) { return programFolder + QStringLiteral("com/bookmd.det"); }

QByteArray orderListField(const QString& value, bool* cut)
{
    QString field = value;
    field.replace(QLatin1Char(','), QStringLiteral("，"));
    field.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    field.replace(QLatin1Char('\r'), QLatin1Char(' '));
    field.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray bytes = toGbkKeepingAll(field);
    const qsizetype limit = RowLimits().cell;
    if (bytes.size() <= limit) return bytes;
    *cut = true;
    return gbk::safeCutKeepingAll(bytes, limit);
}

std::vector<QStringList> readOrderList(const QByteArray& gbkText)
{
    const qsizetype zero = gbkText.indexOf('\0');
    const QByteArray text = zero < 0 ? gbkText : gbkText.left(zero);
    const RowLimits limits;
    const QString name = QStringLiteral("订单列表");
    std::vector<QStringList> records;
    qsizetype pos = 0;
    qint64 line = 1;
    while (text.indexOf(',', pos) >= 0) {
        // A record past the limits is a broken list, not an order: the row's length is
        // checked before a missing comma or line end, which a list that never ends lacks.
        const qsizetype start = pos;
        const auto checkRow = [&](qsizetype end) {
            if ((end < 0 ? text.size() : end) - start > limits.row) throw Exception(limits.rowTooLong(name, line));
        };
        QStringList fields;
        for (int k = 0; k < 15; ++k) {
            const qsizetype comma = text.indexOf(',', pos);
            checkRow(comma);
            if (comma < 0) throw Exception(QStringLiteral("订单列表不完整（第%1条订单）！").arg(records.size() + 1));
            if (comma - pos > limits.cell) throw Exception(limits.cellTooLong(name, line));
            fields.append(fromGb18030(text.mid(pos, comma - pos)));
            pos = comma + 1;
        }
        records.push_back(fields);
        // The record ends at its CR LF; a last record without one ends the list.
        const qsizetype end = text.indexOf("\r\n", pos);
        checkRow(end);
        if (end < 0) break;
        pos = end + 2;
        line += std::count(text.constData() + start, text.constData() + pos, '\n');
    }
    return records;
}

namespace {
void removeColumns(OrderValues& row, const std::function<bool(const QString&)>& removed)
{
    row.removeIf([&](OrderValues::iterator cell) { return removed(cell.key()); });
}

// An order of a parcel written again as an order of its own, as a download writes it:
// its first row takes the record, every further line of it the record's place, recipient,
// status and item text; the rows show their order's own pay time again, and the parcel
// left keeps its other orders' money (OrderRewrite.h).
void writeLeaving(OrderWriter& writer, const QString& order, OrderValues row)
{
    const std::vector<qint64> ids = writer.rowsOfOrder(order);
    for (qint64 id : ids) writer.beforeRewrite(id);
    // A recipient the order moved to goes on every line, also in the columns the merge
    // compares: a line left with the old one would merge back into the parcel it left.
    OrderValues further;
    for (const char* column : {"tid", "gid", "ordercount", "姓名", "name", "电话", "地址", "内件信息", "statu", "手机", "固话",
                               "省", "城市", "区", "详细地址"})
        if (const auto cell = row.constFind(QString::fromUtf8(column)); cell != row.constEnd()) further.insert(cell.key(), *cell);
    for (size_t k = 0; k < ids.size(); ++k) {
        OrderValues& values = k == 0 ? row : further;
        values.insert(QStringLiteral("orderno"), QString::number(k + 1));
        const QString paid = writer.textOf(ids[k], "paytime");
        if (!paid.isEmpty()) values.insert(QStringLiteral("pay_time"), paid);
        else values.remove(QStringLiteral("pay_time"));
        writer.updateRow(ids[k], order, writerValues(writer, values));
    }
    writer.afterRewrite();
}
}

EncryptedImport importEncryptedOrders(const QString& listFile, const QString& connectionString, qint64 timeBase,
                                      bool autoMerge)
{
    QFile file(listFile);
    if (!file.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("无法读取订单列表！"));
    const std::vector<QStringList> records = readOrderList(file.readAll());

    OrderWriter writer(connectionString);
    // Every row of the table takes part, not only the rows the list shows: a re-import
    // never doubles an order.
    writer.readKeys();
    EncryptedImport result;
    GeneratedOrderNumbers numbers;
    const auto taken = [&writer](const QString& number) { return writer.firstRowOfOrder(number).has_value(); };
    int count = 0;
    try {
        for (QStringList fields : records) {
            ++count;
            // A record without a number (a list an older export wrote) is an order of
            // its own, numbered as the other imports number such rows.
            if (fields[0].isEmpty()) {
                const quint64 tick = tickCount64();
                fields[0] = numbers.next(timeBase + qint64(tick / 1000), count, tick, taken);
            }
            const auto first = writer.firstRowOfOrder(fields[0]);
            OrderValues row;
            for (int k = 0; k < 15; ++k)
                for (const char* column : fieldColumns[k])
                    if (column) row.insert(QString::fromUtf8(column), fields[k]);
            row.insert(QStringLiteral("gid"), QStringLiteral("0"));
            row.insert(QStringLiteral("orderno"), QStringLiteral("1"));
            row.insert(QStringLiteral("ordercount"), QStringLiteral("1"));
            row.insert(QStringLiteral("channel"), QStringLiteral("OTHERS"));
            row.insert(QStringLiteral("statu"), QStringLiteral("等待发货"));
            row.insert(QStringLiteral("收件网点编码"), QStringLiteral("1"));
            // The list carries no times: a new order is stamped now, a stored one keeps
            // the times it was paid and created at.
            if (!first) {
                const QString now = DateTimeToStoredText(timeBaseNow(timeBase));
                for (const char* time : {"creatime", "pay_time", "paytime"}) row.insert(QString::fromUtf8(time), now);
                writer.insert(writerValues(writer, row));
                continue;
            }
            const PrintedOrder printed(writer.connection(), fields[0]);
            const bool wasPrinted = printed.printed(first->id);
            const OwnRecipient brought{fields[1], fields[2], fields[3]};
            const bool moved = !wasPrinted && ownRecipient([&](const char* column) {
                return writer.textOf(first->id, column);
            }) != brought;
            // The recipient the merge compares is then the new one.
            if (moved)
                for (const auto& [column, value] : ownRecipientColumns(brought)) row.insert(QString::fromUtf8(column), value);
            if (first->inParcel && !wasPrinted) {
                // An order whose own money is not known (a parcel merged before the own
                // columns) cannot leave: its money stays in what the parcel shows, and the
                // list brings none to take out. It stays until a download brings it.
                if ((!autoMerge || moved) && !writer.textOf(first->id, "ownpaid").isEmpty()) {
                    writeLeaving(writer, fields[0], row);
                    result.parcelsLeft = true;
                    continue;
                }
            }
            // The list brings no money, and no merge pass follows it to sum again a parcel
            // one of its orders stays in: its row keeps what it holds for the parcel, so
            // that no order's money is counted twice or lost and the parcel shows as the
            // merge made it; a further row keeps a new recipient as its order's own.
            // The list's status is a new order's: a printed order keeps the one it was
            // printed with.
            if (wasPrinted)
                removeColumns(row, [&](const QString& column) {
                    return column == QLatin1String("statu") || !printed.writes(first->id, column.toStdString());
                });
            else if (first->inParcel)
                // The head row's label (recipient, waybill and routing) is the whole
                // parcel's: an order that stays though the list gives it another
                // recipient leaves it to its partners. The waybill the list brings is the
                // order's at its new address; on the head it would make the parcel printed,
                // and a download bringing the order would no longer find it moved.
                removeColumns(row, [head = first->parcelHead, keepParcels = moved && first->parcelHead](const QString& column) {
                    const std::string name = column.toStdString();
                    return !writtenInParcel(name, head) || (keepParcels && shownOnLabel(name));
                });
            writer.updateRow(first->id, fields[0], writerValues(writer, row));
        }
        writer.commit();
    } catch (...) {
        writer.rollback();
        throw;
    }
    result.orders = int(records.size());
    return result;
}
