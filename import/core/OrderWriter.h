#pragma once
// Writes imported order lines into `shou` on a connection of the import's own, in
// transactions of many rows, so that a large file is stored at the speed of the disk
// and every committed batch holds whole orders. Values given as text are converted
// into the column's type as the data layer does; a value a column cannot take raises
// Exception before anything of its row is written.
#include "FieldValue.h"
#include "ParcelNotes.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class OrderRewrite;
class RegionTable;
class SqlStatement;
class TADOConnection;

// The message of a value a column cannot take, in the seller's words.
QString refusedValue(const char* column, const QString& value);

class OrderWriter {
public:
    explicit OrderWriter(const QString& connectionString);
    ~OrderWriter();

    // The values of one row, column by column. Columns are named by string literals:
    // their addresses identify them, so a row of many columns costs no name lookups.
    class Values {
    public:
        // Room for a whole order line, so that a row never regrows.
        explicit Values(const OrderWriter& writer) : writer_(writer)
        {
            cells_.reserve(kRoom);
            key_.reserve(kRoom * sizeof(const char*));
        }
        void text(const char* column, const QString& value);     // converted to the column's type
        void integer(const char* column, qint64 value);
        void yesNo(const char* column, bool value);
        // Leaves out the columns `kept` names.
        void leaveOut(const std::function<bool(const char*)>& kept);
        // The order's notes among the values (ParcelNotes.h).
        BroughtNotes notes() const;

    private:
        friend class OrderWriter;
        static constexpr int kRoom = 64;
        const OrderWriter& writer_;
        void add(const char* column, CellValue value);
        QByteArray key_;  // the columns' addresses: rows of one shape share a statement
        std::vector<std::pair<const char*, CellValue>> cells_;
    };
    Values values() const { return Values(*this); }

    qint64 insert(const Values& values);
    void update(qint64 id, const Values& values);
    // As update(), for a line of `orderNumber` that the quantity split may have shipped
    // in several parcels: what it brings is shared over its parts (QuantityParts.h).
    // `money`: the values hold the line's money, else only its quantity is shared, and
    // `brought` the order's notes the road brought with it, also those the row does not
    // take. On a part whose listed row is gone the part's own columns are left as they are.
    void updateLine(qint64 id, const QString& orderNumber, const Values& values, bool money, const BroughtNotes& brought);
    // As update(), for a row of `orderNumber` written with neither its line's units nor
    // its money (an order file): a part of a quantity split keeps its own columns.
    void updateRow(qint64 id, const QString& orderNumber, const Values& values);
    // Before a stored row is written anew as an order of its own, and after the order's
    // rows are all written (OrderRewrite.h).
    void beforeRewrite(qint64 id);
    void afterRewrite();

    // Rows of one fixed list of columns (string literals, at most 64; the same list on
    // every call to a writer), written by position: bit i of `present` says whether a
    // row gives columns[i], and values[i] is then its value, already of the column's
    // type; the columns a row leaves out keep the table's defaults.
    qint64 insertFixed(const std::vector<const char*>& columns, quint64 present, const std::vector<CellValue>& values);
    // The type of each column, by which its values are converted.
    std::vector<TFieldType> typesOf(const std::vector<const char*>& columns) const;

    // The text of one column of a stored row.
    QString textOf(qint64 id, const char* column);
    // The ids of the stored rows of an order, in the order they were stored.
    std::vector<qint64> rowsOfOrder(const QString& orderNumber);

    // The rows of the table by order number and line key (oid: a line key of one
    // order may equal another order's number), and for each order number its first
    // row with that row's odlb; read once, kept up to date by the writes. An empty
    // order number finds no row.
    void readKeys();
    // The stored row of line `oid`, the order's `line`-th from 0, of an order of
    // `lineCount` lines (LineIdentity.h).
    std::optional<qint64> line(const QString& orderNumber, const QString& oid, int line, int lineCount) const;
    struct FirstRow {
        qint64 id;
        bool multiLine;       // odlb 1
        bool inParcel;        // one row of a parcel of several orders
        bool parcelHead = false;   // that parcel's head row
    };
    std::optional<FirstRow> firstRowOfOrder(const QString& orderNumber) const;

    // A transaction is open from the first write until commit().
    void commit();
    void rollback();

    RegionTable& regions();
    // The import's own connection, for reads that see its writes not yet committed.
    TADOConnection& connection() { return *connection_; }

private:
    SqlStatement& statement(const Values& values, bool insert);
    void bindAll(SqlStatement& s, const Values& values, qint64 id);
    void remember(qint64 id, const Values& values);
    void beginIfNeeded();
    OrderRewrite& rewrite();
    // Whether row `id` of `orderNumber` is a copy the quantity split made.
    bool isPartOfSplit(qint64 id, const QString& orderNumber);

    std::unique_ptr<TADOConnection> connection_;
    TFieldType typeOf(const char* column) const;

    QHash<QByteArray, TFieldType> types_;
    mutable QHash<const char*, TFieldType> typesByAddress_;
    std::map<QByteArray, std::unique_ptr<SqlStatement>> statements_;
    QHash<quint64, std::shared_ptr<SqlStatement>> fixedStatements_;   // by the columns given
    int fixedOrderColumn_ = -2;   // the place of 订单号 in the fixed list; -1 for none
    QHash<QString, std::vector<std::pair<qint64, QString>>> byLine_;   // order number: (id, oid) of its rows
    QHash<QString, FirstRow> byOrder_;
    QSet<QString> quantitySplit_;   // orders with a copy the quantity split made (readKeys)
    std::unique_ptr<RegionTable> regions_;
    std::unique_ptr<OrderRewrite> rewrite_;
};
