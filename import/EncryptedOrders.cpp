/*
 * Imports a list of comma-separated orders, 15 fields each, into the shou table. The whole list is
 * split into records before the database is opened, so an incomplete one stops the import with
 * nothing written. Each record becomes a set of column values that OrderUpdate tries on an
 * existing row; only when it finds none does the OrderRowWriter append a new one. Both work on the
 * same connection, between the writer's begin and its commit or rollback.
 */
#include "EncryptedOrders.h"
#include "ADODB.h"
#include "Gbk.h"
#include "OrderRows.h"
#include "TimeBase.h"
#include <QFile>
#include <sqlite3.h>

namespace {
// The shou columns of the 15 fields; the first and second fill two columns each.
const char* const fieldColumns[15][2] = {
    {"订单号", "tid"}, {"姓名", "name"}, {"电话", nullptr}, {"地址", nullptr}, {"内件信息", nullptr},
    {"快递", nullptr}, {"快递单号", nullptr}, {"目的地", nullptr}, {"目的地编码", nullptr}, {"集包地", nullptr},
    {"集包地编码", nullptr}, {"收件网点", nullptr}, {"sendname", nullptr}, {"sendphone", nullptr}, {"saddr", nullptr},
};

// Overwrites the first row holding the order number; false when there is none.
class OrderUpdate {
public:
    explicit OrderUpdate(sqlite3* db) : db_(db) {}
    ~OrderUpdate() { sqlite3_finalize(stmt_); }

    bool run(const OrderValues& values)
    {
        // Prepared from the first row's columns and then reused, so each later row has to bring
        // the same set of columns.
        if (!stmt_) prepare(values);
        int i = 1;
        for (const QString& c : columns_) {
            const QByteArray v = values.value(c).toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, as v is gone before the statement is
            // stepped.
            sqlite3_bind_text(stmt_, i++, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
        const QByteArray order = values.value(QStringLiteral("订单号")).toUtf8();
        // The loop has left i one past the last column, which is the order number's place in the
        // WHERE clause: 27 after the import's 26 columns.
        sqlite3_bind_text(stmt_, i, order.constData(), int(order.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(stmt_);
        // Reset before the result is judged, so the statement can be bound again for the next row
        // whether or not the step failed.
        sqlite3_reset(stmt_);
        if (rc != SQLITE_DONE) throw Exception(QString::fromUtf8(sqlite3_errmsg(db_)));
        // For an unknown order min(id) is NULL, which equals no id, so no row changes. A row that
        // is found counts as changed even when its new values equal the old.
        return sqlite3_changes(db_) > 0;
    }

private:
    void prepare(const OrderValues& values)
    {
        columns_ = values.keys();
        QByteArray sets;
        for (const QString& c : columns_) sets += (sets.isEmpty() ? "\"" : ",\"") + c.toUtf8() + "\"=?";
        // The order number compares exactly, letter case included.
        const QByteArray sql = "UPDATE shou SET " + sets +
                               " WHERE id=(SELECT min(id) FROM shou WHERE 订单号=? COLLATE BINARY)";
        if (sqlite3_prepare_v2(db_, sql.constData(), -1, &stmt_, nullptr) != SQLITE_OK)
            throw Exception(QString::fromUtf8(sqlite3_errmsg(db_)));
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    QStringList columns_;
};
}

std::vector<QStringList> readOrderList(const QByteArray& gbkText)
{
    const qsizetype zero = gbkText.indexOf('\0');
    const QByteArray text = zero < 0 ? gbkText : gbkText.left(zero);
    std::vector<QStringList> records;
    qsizetype pos = 0;
    // Text without a further comma holds no record, so an empty list or a trailing line break adds
    // nothing.
    while (text.indexOf(',', pos) >= 0) {
        QStringList fields;
        for (int k = 0; k < 15; ++k) {
            // Every field ends in a comma, the fifteenth too. The raw bytes can be searched before
            // decoding, because a comma byte is never part of a multi-byte GB18030 character.
            const qsizetype comma = text.indexOf(',', pos);
            if (comma < 0) throw Exception(QStringLiteral("订单列表不完整（第%1条订单）！").arg(records.size() + 1));
            fields.append(fromGb18030(text.mid(pos, comma - pos)));
            pos = comma + 1;
        }
        records.push_back(fields);
        // The record ends at its CR LF; a last record without one ends the list.
        const qsizetype end = text.indexOf("\r\n", pos);
        // Anything between the fifteenth comma and the CR LF is skipped.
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

    TADOConnection connection;
    connection.SetConnectionString(connectionString);
    connection.Open();
    OrderRowWriter writer(connection.handle());
    OrderUpdate update(connection.handle());
    writer.begin();
    try {
        for (const QStringList& fields : records) {
            OrderValues row;
            for (int k = 0; k < 15; ++k)
                for (const char* column : fieldColumns[k])
                    if (column) row.insert(QString::fromUtf8(column), fields[k]);
            // Read once per order, so its three time columns agree.
            const QString now = DateTimeToStoredText(timeBaseNow(timeBase));
            row.insert(QStringLiteral("gid"), QStringLiteral("0"));
            row.insert(QStringLiteral("orderno"), QStringLiteral("1"));
            row.insert(QStringLiteral("ordercount"), QStringLiteral("1"));
            row.insert(QStringLiteral("channel"), QStringLiteral("OTHERS"));
            row.insert(QStringLiteral("statu"), QStringLiteral("等待发货"));
            row.insert(QStringLiteral("收件网点编码"), QStringLiteral("1"));
            row.insert(QStringLiteral("creatime"), now);
            row.insert(QStringLiteral("pay_time"), now);
            row.insert(QStringLiteral("paytime"), now);
            // An existing order gets the same values as a new one, so its gid, statu and times are
            // set anew as well.
            if (!update.run(row)) writer.append(row);
        }
        writer.commit();
    } catch (...) {
        writer.rollback();
        throw;
    }
    // Counts overwritten orders as well as appended ones.
    return int(records.size());
}
