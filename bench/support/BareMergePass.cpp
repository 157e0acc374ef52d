/*
 * Merges waiting orders that go to the same recipient, writes each merged parcel's contents text
 * and reads the waiting list back, straight on the SQLite C API. One window of conditions, sort
 * order and filter word steers every step. The merge runs first and leaves its state in the table:
 * the mark "-", the shared tid, gid and the positions, from which the second pass rebuilds the
 * groups. Each pass reads its rows to the end, collects the changes in memory, then writes them by
 * ascending id.
 */
#include "BareMergePass.h"
#include "BareSqlite.h"
#include "JetSql.h"
#include "ListCondition.h"
#include <QFile>
#include <QHash>
#include <algorithm>
#include <vector>

namespace {
// A NULL cell comes back as an empty string, and a number as its text.
QString textAt(sqlite3_stmt* st, int c)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
}

// SQLITE_TRANSIENT makes SQLite copy the text at once, which it must, since bytes is gone when
// this returns. The length counts UTF-8 bytes, not characters.
void bind(sqlite3_stmt* st, int index, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    sqlite3_bind_text(st, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

// Waiting unprinted rows of repeated mobiles by recipient; each recipient with several
// rows becomes one parcel: renumbered, the head's totals summed, the further rows emptied.
void mergeBare(sqlite3* db, const BarePassWindow& window)
{
    sqlite3_stmt* select = nullptr;
    // Stands in the outer query and in the subquery, so a mobile counts as repeated only among
    // waiting, unprinted rows of the window: one such row beside a printed one is left alone.
    const QString waiting = window.timeCond + QStringLiteral(" and statu='等待发货' and 快单打印=false");
    const QByteArray sql = jet::translate(
        QStringLiteral("select id,name,手机,固话,详细地址,tid,退款,数量,付款总额,买家留言 from shou where ") + waiting +
        QStringLiteral(" and 手机 in (select 手机 from shou where ") + waiting +
        QStringLiteral(" group by 手机 having count(手机)>1) order by name,手机,固话,详细地址,退款 desc,orderno,品名,id")).sql;
    check(db, sqlite3_prepare_v2(db, sql.constData(), -1, &select, nullptr));
    sqlite3_stmt* head = nullptr;
    sqlite3_stmt* further = nullptr;
    check(db, sqlite3_prepare_v2(db, "update shou set ordercount=?,orderno=1,gid=0,总数量=?,付款总额=?,买家留言=?,"
                                     "内件信息='-',快单打印=0 where id=?", -1, &head, nullptr));
    check(db, sqlite3_prepare_v2(db, "update shou set ordercount=?,orderno=?,gid=3,tid=?,姓名='已合并',地址='',电话='',"
                                     "买家留言='',卖家备注='',昵称='',付款总额=0,总数量=0,内件信息='-',快单打印=0 where id=?",
                                 -1, &further, nullptr));
    struct Line { qint64 id; QString key, tid, message; int quantity; double paid; };
    struct Write { qint64 id; int count, position, quantity; double paid; QString text; };   // text: messages or tid
    std::vector<Line> group;
    std::vector<Write> writes;
    // Closes the group gathered so far. A shared mobile only makes rows candidates; where name,
    // landline or address differ, a group of one remains and nothing is written for it.
    auto flush = [&] {
        if (group.size() > 1) {
            int quantity = 0;
            double paid = 0;
            QString messages;
            for (const Line& l : group) quantity += l.quantity, paid += l.paid, messages += l.message + ' ';
            // Three rows with quantities 1, 2 and 1 give a head with ordercount 3, orderno 1 and
            // 总数量 4; the other two get ordercount 3, orderno 2 and 3, and the head's tid.
            writes.push_back({group[0].id, int(group.size()), 1, quantity, paid, messages.trimmed()});
            for (size_t k = 1; k < group.size(); ++k)
                writes.push_back({group[k].id, int(group.size()), int(k) + 1, 0, 0, group.front().tid});
        }
        group.clear();
    };
    while (sqlite3_step(select) == SQLITE_ROW) {
        Line line{sqlite3_column_int64(select, 0),
                  textAt(select, 1) + '|' + textAt(select, 2) + '|' + textAt(select, 3) + '|' + textAt(select, 4),
                  textAt(select, 5), textAt(select, 9), sqlite3_column_int(select, 7), sqlite3_column_double(select, 8)};
        // Only neighbours are compared, so the select must sort by the same four fields that make
        // up the key. Within a group the highest 退款 comes first and becomes the head.
        if (!group.empty() && group.front().key.compare(line.key, Qt::CaseInsensitive) != 0) flush();
        group.push_back(line);
    }
    // No change of key follows the last group, so it is closed here.
    flush();
    // Written in table order, as the pass writes.
    std::sort(writes.begin(), writes.end(), [](const Write& a, const Write& b) { return a.id < b.id; });
    for (const Write& w : writes) {
        // The two statements number their parameters differently: text and id are 4 and 5 for the
        // head, 3 and 4 for a further row.
        sqlite3_stmt* st = w.position == 1 ? head : further;
        sqlite3_bind_int(st, 1, w.count);
        if (w.position == 1) {
            sqlite3_bind_int(st, 2, w.quantity);
            sqlite3_bind_double(st, 3, w.paid);
        } else {
            sqlite3_bind_int(st, 2, w.position);
        }
        bind(st, w.position == 1 ? 4 : 3, w.text);
        sqlite3_bind_int64(st, w.position == 1 ? 5 : 4, w.id);
        check(db, sqlite3_step(st));
        sqlite3_reset(st);
    }
    sqlite3_finalize(select);
    sqlite3_finalize(head);
    sqlite3_finalize(further);
}

// The rows marked "-" get their group's text: title, variant text (规格) without the
// filter word, quantity, lines joined by CR LF.
void describeBare(sqlite3* db, const BarePassWindow& window)
{
    sqlite3_stmt* select = nullptr;
    const QByteArray sql = jet::translate(QStringLiteral("select * from shou where ") + window.timeCond +
                                          QStringLiteral(" and 内件信息='-'") + window.orderBy).sql;
    check(db, sqlite3_prepare_v2(db, sql.constData(), -1, &select, nullptr));
    QHash<QString, int> column;
    for (int c = 0; c < sqlite3_column_count(select); ++c) column.insert(QString::fromUtf8(sqlite3_column_name(select, c)), c);
    sqlite3_stmt* update = nullptr;
    check(db, sqlite3_prepare_v2(db, "update shou set 规格=?,内件信息=? where id=?", -1, &update, nullptr));
    struct Write { qint64 id; QString variant, text; };
    std::vector<Write> writes;
    size_t groupStart = 0;
    QString text;
    // Gives every row since groupStart the whole group's text, not just the head. On the first row
    // it finds nothing to fill.
    auto flush = [&] {
        for (size_t i = groupStart; i < writes.size(); ++i) writes[i].text = text;
        groupStart = writes.size();
        text.clear();
    };
    while (sqlite3_step(select) == SQLITE_ROW) {
        // A gid below 2 opens a new group; the merge's further rows carry 3 and join the one
        // before. This needs the window's order to put them right behind their head.
        if (sqlite3_column_int(select, column["gid"]) < 2) flush();
        // The full-width colon is replaced first, so a filter word containing a colon matches only
        // with the plain one. The cleaned variant is also stored back into 规格.
        const QString variant = textAt(select, column["规格"]).replace(QStringLiteral("："), QStringLiteral(":"))
                                 .remove(window.filterWord);
        text += textAt(select, column["品名"]) + ' ' + variant + QStringLiteral(" *") + textAt(select, column["数量"]);
        // The last line gets no break: with ordercount 2, orderno 1 is followed by CR LF and
        // orderno 2 is not.
        if (sqlite3_column_int(select, column["orderno"]) < sqlite3_column_int(select, column["ordercount"]))
            text += QStringLiteral("\r\n");
        writes.push_back({sqlite3_column_int64(select, column["id"]), variant, QString()});
    }
    flush();
    std::sort(writes.begin(), writes.end(), [](const Write& a, const Write& b) { return a.id < b.id; });
    for (const Write& w : writes) {
        bind(update, 1, w.variant);
        bind(update, 2, w.text);
        sqlite3_bind_int64(update, 3, w.id);
        check(db, sqlite3_step(update));
        sqlite3_reset(update);
    }
    sqlite3_finalize(select);
    sqlite3_finalize(update);
}

}

BarePassWindow paidInMay2024(const QString& filterWord)
{
    // The order text starts with a space because it is appended directly to a condition.
    return {listcond::timeWindowCond(QStringLiteral("pay_time"), QStringLiteral("2024-05-01"), QStringLiteral("00"),
                                     QStringLiteral("00"), QStringLiteral("2024-05-31"), QStringLiteral("23"),
                                     QStringLiteral("59")),
            QStringLiteral(" order by pay_time DESC,tid,orderno"), filterWord};
}

void mergeAndDescribeBare(sqlite3* db, const BarePassWindow& window)
{
    // Must come first: it sets the "-" marks and group numbers that the description reads.
    mergeBare(db, window);
    describeBare(db, window);
}

int readWaitingListBare(sqlite3* db, const BarePassWindow& window)
{
    return readEveryCell(db, jet::translate(listcond::plainHead + window.timeCond +
                                            listcond::statusCond(QStringLiteral("等待发货")) + listcond::statusTabCond(1) +
                                            window.orderBy).sql);
}

int mergeAndListBare(const QString& path, const BarePassWindow& window)
{
    sqlite3* db = nullptr;
    check(db, sqlite3_open(QFile::encodeName(path).constData(), &db));
    // Comes before any translated statement is prepared, as SQLite looks up function names while
    // preparing.
    jet::registerFunctions(db);
    // A negative cache size counts KiB, so this is 64 MiB. The open transaction spans both passes,
    // sparing each update a commit of its own.
    check(db, sqlite3_exec(db, "PRAGMA cache_size=-65536; begin", nullptr, nullptr, nullptr));
    mergeAndDescribeBare(db, window);
    check(db, sqlite3_exec(db, "commit", nullptr, nullptr, nullptr));
    const int listed = readWaitingListBare(db, window);
    sqlite3_close(db);
    return listed;
}
