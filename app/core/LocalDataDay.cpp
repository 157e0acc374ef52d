#include "LocalDataDay.h"
#include <QFile>
#include <QList>
#include <QStringList>
#include <sqlite3.h>

namespace {
// Only looked at: neither file is written, and a share another PC is writing is
// waited for briefly; what cannot be read now is looked at again next start.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QString& path)
    {
        ok_ = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
        sqlite3_busy_timeout(db_, 2000);
    }
    ~ReadOnlyFile() { sqlite3_close_v2(db_); }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Every result row, its columns as text; false when the statement fails.
    bool rows(const char* sql, const std::initializer_list<QString>& binds, QList<QStringList>* values) const
    {
        if (!ok_) return false;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) return false;
        int i = 0;
        for (const QString& bind : binds) {
            const QByteArray bytes = bind.toUtf8();
            sqlite3_bind_text(stmt, ++i, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        }
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
            *values << row;
        }
        sqlite3_finalize(stmt);
        return rc == SQLITE_DONE;
    }

private:
    sqlite3* db_ = nullptr;
    bool ok_ = false;
};
}

qint64 lastOrderRow(const QString& orderFile)
{
    QList<QStringList> last;
    if (!ReadOnlyFile(orderFile).rows("select coalesce(max(id), 0) from shou", {}, &last) || last.size() != 1)
        return -1;
    return last[0].value(0).toLongLong();
}

int ordersOnlyHere(const QString& localFile, qint64 sinceRow, const QString& shareFile)
{
    // An order typed without a number is known by its own key, as the encrypted export
    // names it. A merged parcel goes over as one record, its head's: its other orders
    // are on the share once their head is.
    QList<QStringList> orders;
    if (!ReadOnlyFile(localFile).rows(
            "select distinct case when coalesce(o.订单号, '') = '' then o.tid else o.订单号 end, "
            "(select case when coalesce(h.订单号, '') = '' then h.tid else h.订单号 end from shou h "
            "where h.tid = o.tid and coalesce(h.gid, 0) < 2 order by h.orderno, h.id limit 1) "
            "from shou o where o.id > ?",
            {QString::number(sinceRow)}, &orders))
        return -1;
    const ReadOnlyFile share(shareFile);
    int only = 0;
    for (const QStringList& order : orders) {
        const QString own = order.value(0), head = order.value(1).isEmpty() ? own : order.value(1);
        QList<QStringList> found;
        if (!share.rows("select 1 from shou where 订单号 in (?1, ?2) or tid in (?1, ?2) limit 1", {own, head}, &found))
            return -1;
        if (found.isEmpty()) ++only;
    }
    return only;
}

QString localOrdersWaitingNotice(int count, const QString& server)
{
    return QStringLiteral("本机数据中有 %1 个订单是在未连接服务器 %2 时录入或下载的，只保存在本机的订单数据库里："
                          "其他电脑看不到，本次连接服务器后这里也看不到。\n\n"
                          "转到服务器的方法：在“基础设置”中清空“局域网服务器”并重新启动程序（使用本机数据），"
                          "勾选这些订单，右键选“订单导出--加密”保存文件；再填回服务器 %2 并重新启动，"
                          "在“订单导入”中选“加密订单”导入该文件。\n\n"
                          "这些订单转到服务器之前，每次启动都会提示。")
        .arg(count)
        .arg(server);
}
