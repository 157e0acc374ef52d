#include "LocalDataDay.h"
#include <QFile>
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

    // The first column of every result row, as text; false when the statement fails.
    bool column(const char* sql, const std::initializer_list<QString>& binds, QStringList* values) const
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
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            *values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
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
    QStringList last;
    if (!ReadOnlyFile(orderFile).column("select coalesce(max(id), 0) from shou", {}, &last) || last.size() != 1)
        return -1;
    return last[0].toLongLong();
}

int ordersOnlyHere(const QString& localFile, qint64 sinceRow, const QString& shareFile)
{
    // An order typed without a number is known by its own key.
    QStringList orders;
    if (!ReadOnlyFile(localFile).column(
            "select distinct case when coalesce(订单号, '') = '' then tid else 订单号 end from shou where id > ?",
            {QString::number(sinceRow)}, &orders))
        return -1;
    const ReadOnlyFile share(shareFile);
    int only = 0;
    for (const QString& order : orders) {
        QStringList found;
        if (!share.column("select 1 from shou where 订单号 = ?1 or tid = ?1 limit 1", {order}, &found)) return -1;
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
