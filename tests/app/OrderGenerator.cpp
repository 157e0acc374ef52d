/*
 * Turns order descriptions into rows of the shou table and makes up bulk orders to fill it.
 * generateOrders varies a template for each order, and orderOf copies that into a head row and
 * further rows. insertOrders maps each row to named columns and writes the whole batch over one
 * SQLite connection of its own. Failures leave it as exceptions, after the statements and the
 * connection are released.
 */
#include "OrderGenerator.h"
#include <QFile>
#include <QStringList>
#include <map>
#include <sqlite3.h>
#include <stdexcept>
#include <utility>

namespace {
using Columns = std::vector<std::pair<QString, QVariant>>;

// True is stored as -1, so a query comparing with 1 would miss the set rows.
QVariant yesNo(bool value) { return value ? -1 : 0; }

Columns columnsOf(const OrderLine& o)
{
    Columns c = {
        {"tid", o.tid}, {"orderno", o.orderno}, {"ordercount", o.ordercount}, {"gid", o.gid},
        {"refound", o.refound}, {"statu", o.statu}, {"type", o.type}, {"pay_time", o.payTime},
        {"paytime", o.payTime}, {"creatime", o.creaTime.isEmpty() ? o.payTime : o.creaTime},
        {"昵称", o.nick}, {"buyer_nick", o.nick}, {"姓名", o.name}, {"name", o.name}, {"手机", o.mobile},
        {"固话", o.phone}, {"电话", (o.phone + ' ' + o.mobile).trimmed()}, {"省", o.province}, {"城市", o.city},
        {"区", o.district}, {"town", o.town}, {"内件信息", o.items},
        {"订单号", o.orderNumber.isEmpty() ? o.tid : o.orderNumber}, {"快递单号", o.waybill}, {"快递", o.carrier},
        {"买家留言", o.message}, {"卖家备注", o.memo}, {"商家编码", o.merchantCode}, {"退款", o.refund},
        {"店铺", o.shop}, {"旗帜", o.flag}, {"总数量", o.totalCount}, {"付款总额", o.paid}, {"运费", o.freight},
        {"运费险", o.insurance}, {"其它", o.other}, {"总重", o.weight}, {"快单打印", yesNo(o.printed)},
        {"货单打印", yesNo(o.notePrinted)}, {"已发货", yesNo(o.shipped)},
        {"地址", o.province + ' ' + o.city + ' ' + o.district + ' ' + o.town}};
    // An extra entry whose name is already listed replaces that value instead of naming the column
    // twice in the insert. Paired columns are matched separately: an extra "name" leaves 姓名 as it
    // was.
    for (auto it = o.extra.begin(); it != o.extra.end(); ++it) {
        bool replaced = false;
        for (auto& [name, value] : c)
            if (name == it.key()) value = it.value(), replaced = true;
        if (!replaced) c.emplace_back(it.key(), it.value());
    }
    return c;
}

void check(sqlite3* db, int rc)
{
    // A completed insert steps to SQLITE_DONE, while exec and prepare return SQLITE_OK, so both
    // count as success. The exception copies the message, which therefore outlives the connection.
    if (rc != SQLITE_OK && rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
}

void bind(sqlite3_stmt* statement, int index, const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool: sqlite3_bind_int64(statement, index, value.toLongLong()); break;
    case QMetaType::Double: sqlite3_bind_double(statement, index, value.toDouble()); break;
    default: {
        // A null QString goes on to be bound as empty text, so an unset field such as memo is
        // stored as '' and not as NULL.
        if (value.isNull() && value.typeId() != QMetaType::QString) {
            sqlite3_bind_null(statement, index);
            break;
        }
        const QByteArray text = value.toString().toUtf8();
        // SQLite has to copy the bytes here, because text is destroyed before the statement is
        // stepped.
        sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
}
}

// Each row is a copy of like with the key fields overwritten, so amounts such as paid repeat on
// every row. Only the head keeps like.gid, and a line count below 1 gives an empty order.
std::vector<OrderLine> orderOf(const QString& tid, int lines, const OrderLine& like)
{
    std::vector<OrderLine> order;
    for (int n = 1; n <= lines; ++n) {
        OrderLine line = like;
        line.tid = tid;
        line.orderno = n;
        line.ordercount = lines;
        line.gid = n == 1 ? like.gid : 3;
        order.push_back(line);
    }
    return order;
}

void insertOrders(const QString& databaseFile, const std::vector<OrderLine>& lines)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(databaseFile).constData(), &db) != SQLITE_OK) {
        // A failed open can still hand back a handle, which has to be closed.
        sqlite3_close(db);
        throw std::runtime_error("cannot open the order database");
    }
    std::map<QString, sqlite3_stmt*> statements;  // by column list
    try {
        check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
        for (const OrderLine& line : lines) {
            const Columns columns = columnsOf(line);
            QStringList names;
            QStringList marks;
            for (const auto& column : columns) {
                names << '"' + column.first + '"';
                marks << QStringLiteral("?");
            }
            const QString key = names.join(',');
            // A new key starts as a null pointer, the sign to prepare. The reference puts the
            // prepared statement into the map, where both exits find it to finalize. Rows share a
            // statement unless their extra columns differ.
            sqlite3_stmt*& insert = statements[key];
            if (!insert) {
                const QByteArray sql = QStringLiteral("insert into shou (%1) values (%2)").arg(key, marks.join(',')).toUtf8();
                check(db, sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr));
            }
            // SQLite numbers parameters from 1, the vector from 0.
            for (int i = 0; i < int(columns.size()); ++i) bind(insert, i + 1, columns[size_t(i)].second);
            check(db, sqlite3_step(insert));
            sqlite3_reset(insert);
        }
        check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    } catch (...) {
        // Statements go first, since sqlite3_close refuses while any is left. Closing then rolls
        // back the open transaction, so one failed row leaves none of the batch behind.
        for (auto& entry : statements) sqlite3_finalize(entry.second);
        sqlite3_close(db);
        throw;
    }
    for (auto& entry : statements) sqlite3_finalize(entry.second);
    sqlite3_close(db);
}

std::vector<OrderLine> generateOrders(int lineCount)
{
    std::vector<OrderLine> lines;
    lines.reserve(size_t(lineCount));
    for (int order = 0; int(lines.size()) < lineCount; ++order) {
        OrderLine like;
        // Day and hour move together, and the hour stops at 23: order 8 is paid at 2024-05-02
        // 18:08:56.
        like.payTime = QStringLiteral("2024-05-%1 %2:%3:%4")
                           .arg(1 + order % 7, 2, 10, QLatin1Char('0'))
                           .arg(17 + order % 7, 2, 10, QLatin1Char('0'))
                           .arg(order % 60, 2, 10, QLatin1Char('0'))
                           .arg(order * 7 % 60, 2, 10, QLatin1Char('0'));
        like.nick = QStringLiteral("买家%1").arg(order % 5000);
        like.name = QStringLiteral("收件人%1").arg(order % 900);
        like.mobile = QStringLiteral("138%1").arg(10000000 + order % 9000000);
        like.town = QStringLiteral("文新街道");
        like.items = QStringLiteral("夏季新款纯棉短袖T恤×%1").arg(1 + order % 3);
        like.merchantCode = QStringLiteral("SKU-%1").arg(order % 300);
        like.carrier = QStringLiteral("中通快递");
        like.message = order % 3 ? QString() : QStringLiteral("请尽快发货，谢谢");
        like.printed = order % 4 == 3;
        // Orders 7, 27, 47 and so on; these also satisfy the printed rule above, so every refunded
        // order is a printed one.
        like.refund = order % 20 == 7 ? QStringLiteral("退款中") : QString();
        like.totalCount = 1 + order % 3;
        like.paid = 59.9 * like.totalCount;
        like.weight = order % 5;
        // Sizes repeat 1, 2, 3 and the last is cut to fit: a lineCount of 5 gives orders of 1, 2
        // and 2 lines.
        const int size = std::min(1 + order % 3, lineCount - int(lines.size()));
        for (OrderLine& line : orderOf(QString::number(3100000000000LL + order), size, like)) lines.push_back(line);
    }
    return lines;
}
