#pragma once
// A fresh order database in a temporary folder, made from the shipped schema,
// with four order lines:
//   id 1  T1  gid 0  张三     付款总额 25   cod yes  printime 2024-05-02 00:00:00
//   id 2  T2  gid 1  O'Brien  付款总额 12.5 shipped  printime 2024-05-03 08:30:15
//   id 3  T2  gid 2  O'Brien  付款总额 0
//   id 4  T3  gid 0  李四     付款总额 NULL 数量 NULL
#include "ADODB.h"
#include <QTemporaryDir>
#include <QVariant>

class OrderDb {
public:
    OrderDb();
    QString path() const { return dir_.filePath(QStringLiteral("order.dba")); }
    QString dirPath() const { return dir_.path(); }
    QString connectionString() const;
    // One value read straight from the file, past the data layer.
    QVariant scalar(const QString& sql) const;
    void exec(const QString& sql) const;

private:
    QTemporaryDir dir_;
};

// A connection to the database, owned by the test.
std::unique_ptr<TADOConnection> connect(const OrderDb& db);
// An open query on the connection.
std::unique_ptr<TADOQuery> openQuery(TADOConnection& connection, const QString& sql);
