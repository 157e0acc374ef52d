#pragma once
// Imported order rows written into shou in batches: each batch is one transaction,
// so a failure or a stop between batches leaves every row written before it whole.
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

using OrderValues = QHash<QString, QString>;   // shou column -> value as text

class OrderRowWriter {
public:
    explicit OrderRowWriter(sqlite3* db);
    ~OrderRowWriter();
    OrderRowWriter(const OrderRowWriter&) = delete;
    OrderRowWriter& operator=(const OrderRowWriter&) = delete;

    // True when `column` of shou holds numbers and `value` is none (it cannot take it).
    bool refuses(const QString& column, const QString& value) const;

    // Opens a batch when none is open. Raises Exception on a database failure.
    void begin();
    // Appends one row: the columns not in `values` get the table's defaults; numeric
    // columns take numbers only. Inside a batch.
    void append(const OrderValues& values);
    // Commits the batch; raises when the file refuses it (the batch is then undone).
    void commit();
    void rollback();
    int appended() const { return appended_; }   // rows committed so far

private:
    enum class Kind { Text, Integer, Real };
    struct Column {
        QString name;
        Kind kind;
        QString defaultText;   // the table's default as text
        bool defaultNull;
    };
    void exec(const char* sql);

    sqlite3* db_;
    sqlite3_stmt* insert_ = nullptr;
    std::vector<Column> columns_;
    QHash<QString, int> index_;
    int inBatch_ = 0;
    int pendingRows_ = 0;   // appended in the open batch
    int appended_ = 0;
};
