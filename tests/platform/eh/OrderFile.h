#pragma once
// A small order database in a temporary folder: the shou columns the grid and
// memory table tests use, and the shop table, read and written behind the data
// layer's back with plain SQLite.
#include "ADODB.h"
#include <QString>
#include <QTemporaryDir>
#include <memory>

struct sqlite3;

class OrderFile {
public:
    // `orders` rows of shou: tid "T<n>", gid n % 2, 姓名 "buyer<n>", 付款总额 n * 1.5,
    // cod true on every third row.
    explicit OrderFile(int orders = 5);
    ~OrderFile();

    QString path() const { return dir_.path() + QStringLiteral("/order.dba"); }
    void exec(const QString& sql);
    // The first column of the first row, "NULL" for none.
    QString value(const QString& sql);

    // The data layer's connection to the file, and a query on it.
    TADOConnection* connection() const { return connection_; }
    TADOQuery* query(const QString& sql);

private:
    QTemporaryDir dir_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<TComponent> owner_;
    TADOConnection* connection_ = nullptr;
};
