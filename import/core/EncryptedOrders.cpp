#include "EncryptedOrders.h"
#include "Gbk.h"
#include "ImportedRows.h"
#include "ParcelColumns.h"
#include "TimeBase.h"
#include <QFile>

namespace {
// The shou columns of the 15 fields; the first and second fill two columns each.
const char* const fieldColumns[15][2] = {
    {"订单号", "tid"}, {"姓名", "name"}, {"电话", nullptr}, {"地址", nullptr}, {"内件信息", nullptr},
    {"快递", nullptr}, {"快递单号", nullptr}, {"目的地", nullptr}, {"目的地编码", nullptr}, {"集包地", nullptr},
    {"集包地编码", nullptr}, {"收件网点", nullptr}, {"sendname", nullptr}, {"sendphone", nullptr}, {"saddr", nullptr},
};
}

std::vector<QStringList> readOrderList(const QByteArray& gbkText)
{
    const qsizetype zero = gbkText.indexOf('\0');
    const QByteArray text = zero < 0 ? gbkText : gbkText.left(zero);
    std::vector<QStringList> records;
    qsizetype pos = 0;
    while (text.indexOf(',', pos) >= 0) {
        QStringList fields;
        for (int k = 0; k < 15; ++k) {
            const qsizetype comma = text.indexOf(',', pos);
            if (comma < 0) throw Exception(QStringLiteral("订单列表不完整（第%1条订单）！").arg(records.size() + 1));
            fields.append(fromGb18030(text.mid(pos, comma - pos)));
            pos = comma + 1;
        }
        records.push_back(fields);
        // The record ends at its CR LF; a last record without one ends the list.
        const qsizetype end = text.indexOf("\r\n", pos);
        if (end < 0) break;
        pos = end + 2;
    }
    return records;
}

int importEncryptedOrders(const QString& listFile, const QString& connectionString, qint64 timeBase)
{
    QFile file(listFile);
    if (!file.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("无法读取订单列表！"));
    const std::vector<QStringList> records = readOrderList(file.readAll());

    OrderWriter writer(connectionString);
    // Every row of the table takes part, not only the rows the list shows: a re-import
    // never doubles an order.
    writer.readKeys();
    try {
        for (const QStringList& fields : records) {
            const auto first = writer.firstRowOfOrder(fields[0]);
            OrderValues row;
            const QString now = DateTimeToStoredText(timeBaseNow(timeBase));
            for (int k = 0; k < 15; ++k)
                for (const char* column : fieldColumns[k])
                    if (column) row.insert(QString::fromUtf8(column), fields[k]);
            row.insert(QStringLiteral("gid"), QStringLiteral("0"));
            row.insert(QStringLiteral("orderno"), QStringLiteral("1"));
            row.insert(QStringLiteral("ordercount"), QStringLiteral("1"));
            row.insert(QStringLiteral("channel"), QStringLiteral("OTHERS"));
            row.insert(QStringLiteral("statu"), QStringLiteral("等待发货"));
            row.insert(QStringLiteral("收件网点编码"), QStringLiteral("1"));
            row.insert(QStringLiteral("creatime"), now);
            row.insert(QStringLiteral("pay_time"), now);
            row.insert(QStringLiteral("paytime"), now);
            // The list brings no money, and no merge pass follows it to sum again a parcel
            // one of its orders left: a row of a parcel stays in it, keeping what it holds
            // for the parcel, so that no order's money is counted twice or lost and the
            // parcel shows as the merge made it.
            if (first && first->inParcel)
                row.removeIf([head = first->parcelHead](OrderValues::iterator cell) {
                    return !writtenInParcel(cell.key().toStdString(), head);
                });
            const OrderWriter::Values values = writerValues(writer, row);
            if (first) {
                writer.update(first->id, values);
            } else {
                writer.insert(values);
            }
        }
        writer.commit();
    } catch (...) {
        writer.rollback();
        throw;
    }
    return int(records.size());
}
