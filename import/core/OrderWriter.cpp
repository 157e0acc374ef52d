/*
 * Stores order rows in `shou` over one connection, reusing prepared statements for rows with the
 * same columns. Values converts each cell as it is added; insert(), update() or insertFixed() then
 * write inside a transaction that stays open until commit() or rollback(). readKeys() loads the
 * stored order and line keys, and line() and firstRowOfOrder() answer from memory, so the writes
 * record their rows there as well. Orders split by quantity go through updateLine() or
 * updateRow(), which share out or spare the columns the parts own.
 */
#include "OrderWriter.h"
#include "ArchiveCopy.h"
#include "LineIdentity.h"
#include "OrderRewrite.h"
#include "QuantityParts.h"

#include "RegionTable.h"
#include "SqlStatement.h"
#include "TADOConnection.h"

#include <algorithm>
#include <cstring>

QString refusedValue(const char* column, const QString& value)
{
    // Both arguments go into one arg() call, so a "%2" inside the value stays as it is; with two
    // chained calls the column name would land in it.
    return QStringLiteral("“%1”不能写入%2").arg(value, QString::fromUtf8(column));
}

OrderWriter::OrderWriter(const QString& connectionString) : connection_(std::make_unique<TADOConnection>())
{
    connection_->SetConnectionString(connectionString);
    connection_->Open();
    // In each row of table_info, column 1 is the name and column 2 the declared type.
    SqlStatement info(*connection_, sqliteDialect, "PRAGMA table_info(shou)");
    while (info.step())
        types_.insert(info.utf8(1).toByteArray(), fieldTypeOf(info.utf8(2).toByteArray().constData(), CellKind::Null));
}

OrderWriter::~OrderWriter()
{
    // These work on the connection, so they go before the rollback, which drops the rows written
    // since the last commit(). The fixed statements go with the members, still ahead of
    // connection_: it is declared before them and so destroyed after them.
    statements_.clear();
    regions_.reset();
    rewrite_.reset();
    if (connection_->InTransaction()) connection_->RollbackTrans();
}

TFieldType OrderWriter::typeOf(const char* column) const
{
    // The address is tried first, then the name. Equal literals at two addresses merely get an
    // entry each. A column the table does not have counts as a string.
    const auto known = typesByAddress_.constFind(column);
    if (known != typesByAddress_.constEnd()) return *known;
    const TFieldType type = types_.value(QByteArray(column), TFieldType::ftString);
    typesByAddress_.insert(column, type);
    return type;
}

void OrderWriter::Values::add(const char* column, CellValue value)
{
    cells_.emplace_back(column, std::move(value));
    // The pointer's bytes are the key, so the same columns added in another order make another key
    // and another statement. The key must list the same columns as cells_, in the same order.
    key_.append(reinterpret_cast<const char*>(&column), sizeof column);
}

void OrderWriter::Values::text(const char* column, const QString& value)
{
    try {
        add(column, valueFromString(writer_.typeOf(column), value));
    } catch (const Exception&) {
        throw Exception(refusedValue(column, value));
    }
}

void OrderWriter::Values::integer(const char* column, qint64 value)
{
    add(column, valueFromInteger(writer_.typeOf(column), value));
}

// Despite the parameter's name, a column for which `kept` is true is taken out of these values: it
// is the stored row that keeps its own.
void OrderWriter::Values::leaveOut(const std::function<bool(const char*)>& kept)
{
    std::erase_if(cells_, [&](const auto& cell) { return kept(cell.first); });
    // A key still naming the removed columns would make statement() return one with more places
    // than bindAll() fills.
    key_.clear();
    for (const auto& cell : cells_) key_.append(reinterpret_cast<const char*>(&cell.first), sizeof cell.first);
}

BroughtNotes OrderWriter::Values::notes() const { return broughtNotes(cells_); }

void OrderWriter::Values::yesNo(const char* column, bool value) { add(column, valueFromBoolean(TFieldType::ftBoolean, value)); }

SqlStatement& OrderWriter::statement(const Values& values, bool insert)
{
    // The prefixes keep an insert and an update of the same columns apart, and both apart from the
    // "R:" reads held in the same map.
    const QByteArray key = (insert ? "I:" : "U:") + values.key_;
    auto found = statements_.find(key);
    if (found != statements_.end()) return *found->second;
    QByteArray sql;
    if (insert) {
        QByteArray places;
        for (const auto& [column, cell] : values.cells_) {
            // Columns a and b give INSERT INTO shou ("a","b") VALUES (?,?). The opening words come
            // with the first column, so the values must hold at least one; the same goes for the
            // update below.
            sql += (sql.isEmpty() ? "INSERT INTO shou (\"" : ",\"") + QByteArray(column) + '"';
            places += places.isEmpty() ? "?" : ",?";
        }
        sql += ") VALUES (" + places + ')';
    } else {
        std::vector<const char*> columns;
        for (const auto& [column, cell] : values.cells_) {
            sql += (sql.isEmpty() ? "UPDATE shou SET \"" : ",\"") + QByteArray(column) + "\"=?";
            columns.push_back(column);
        }
        // This addition must bring no ? of its own, since bindAll() puts the id in the place right
        // after the values.
        if (const QByteArray again = archiveAgainWhenChanged(columns); !again.isEmpty()) sql += ',' + again;
        sql += " WHERE id=?";
    }
    // The map owns each statement through a pointer, so the reference returned stays good when
    // others are added.
    return *statements_.emplace(key, std::make_unique<SqlStatement>(*connection_, sqliteDialect, sql)).first->second;
}

void OrderWriter::bindAll(SqlStatement& s, const Values& values, qint64 id)
{
    // The values outlive the step: SQLite reads a text in place.
    int i = 0;
    for (const auto& [column, cell] : values.cells_) s.bind(++i, cell);
    // insert() passes -1, as its statement has no place for an id.
    if (id >= 0) s.bind(i + 1, id);
}

std::vector<TFieldType> OrderWriter::typesOf(const std::vector<const char*>& columns) const
{
    // The result follows the order of `columns`. Made from importedColumns(), it is the list that
    // MappedRowBuilder and MappedOrder::convert() index by slot.
    std::vector<TFieldType> types;
    for (const char* column : columns) types.push_back(typeOf(column));
    return types;
}

qint64 OrderWriter::insertFixed(const std::vector<const char*>& columns, quint64 present,
                                const std::vector<CellValue>& values)
{
    beginIfNeeded();
    // -2 means not looked for yet, -1 looked for and absent. The search runs once per writer,
    // which is why the list must not change between calls.
    if (fixedOrderColumn_ == -2) {
        fixedOrderColumn_ = -1;
        for (size_t i = 0; i < columns.size(); ++i)
            if (std::strcmp(columns[i], "订单号") == 0) fixedOrderColumn_ = int(i);
    }
    // As the list is fixed, the mask alone tells which columns are written, and rows with equal
    // masks share a statement.
    std::shared_ptr<SqlStatement>& s = fixedStatements_[present];
    if (!s) {
        QByteArray names, places;
        for (size_t i = 0; i < columns.size(); ++i) {
            if (!((present >> i) & 1)) continue;
            names += (names.isEmpty() ? "\"" : ",\"") + QByteArray(columns[i]) + '"';
            places += places.isEmpty() ? "?" : ",?";
        }
        s = std::make_shared<SqlStatement>(*connection_, sqliteDialect,
                                           "INSERT INTO shou (" + names + ") VALUES (" + places + ')');
    }
    // Places count only the columns present: with `present` 0b101, columns[0] goes to place 1 and
    // columns[2] to place 2.
    int place = 0;
    for (size_t i = 0; i < columns.size(); ++i)
        if ((present >> i) & 1) s->bind(++place, values[i]);
    s->step();
    const qint64 id = s->lastInsertId();
    if (fixedOrderColumn_ >= 0 && ((present >> fixedOrderColumn_) & 1)) {
        const QString& order = values[size_t(fixedOrderColumn_)].text;
        // Only byOrder_ learns of the row: firstRowOfOrder() finds it, while line() does not until
        // readKeys() runs. An order already known keeps its first row.
        if (!order.isEmpty() && !byOrder_.contains(order)) byOrder_.insert(order, {id, false, false});
    }
    return id;
}

void OrderWriter::beginIfNeeded()
{
    if (!connection_->InTransaction()) connection_->BeginTrans();
}

qint64 OrderWriter::insert(const Values& values)
{
    beginIfNeeded();
    SqlStatement& s = statement(values, true);
    bindAll(s, values, -1);
    s.step();
    const qint64 id = s.lastInsertId();
    remember(id, values);
    return id;
}

void OrderWriter::update(qint64 id, const Values& values)
{
    beginIfNeeded();
    SqlStatement& s = statement(values, false);
    bindAll(s, values, id);
    s.step();
    remember(id, values);
}

bool OrderWriter::isPartOfSplit(qint64 id, const QString& orderNumber)
{
    // Only orders the split touched are read.
    return quantitySplit_.contains(orderNumber) && quantityPart(textOf(id, "oid"), textOf(id, "付款方式"));
}

void OrderWriter::updateRow(qint64 id, const QString& orderNumber, const Values& values)
{
    // A part whose listed row is gone (printed and purged) is the line as far as this
    // table still holds it: the line's other columns reach it, but its identity, units
    // and money stay its own, or it would show the whole line waiting to ship again.
    if (!isPartOfSplit(id, orderNumber)) return update(id, values);
    Values own = values;
    own.leaveOut(ownedByQuantityPart);
    update(id, own);
}

void OrderWriter::updateLine(qint64 id, const QString& orderNumber, const Values& values, bool money, const BroughtNotes& brought)
{
    // The search for a line's parts reads the whole table: only orders the split touched.
    if (!quantitySplit_.contains(orderNumber)) return update(id, values);
    // Opened before the read, so that the parts are read and written in one transaction.
    beginIfNeeded();
    // Must come before updateRow(): afterwards row `id` already holds the new values, and the
    // former state to share from is gone.
    const QuantityParts parts = readQuantityParts(*connection_, id);
    updateRow(id, orderNumber, values);
    if (money) shareOverQuantityParts(*connection_, rewrite(), parts, brought);
    else shareUnitsOverQuantityParts(*connection_, parts);
}

OrderRewrite& OrderWriter::rewrite()
{
    if (!rewrite_) rewrite_ = std::make_unique<OrderRewrite>(*connection_);
    return *rewrite_;
}

void OrderWriter::beforeRewrite(qint64 id)
{
    beginIfNeeded();
    rewrite().before(id);
}

void OrderWriter::afterRewrite()
{
    // No OrderRewrite exists if neither beforeRewrite() nor a sharing of money asked for one, and
    // then there is nothing to finish.
    if (rewrite_) rewrite_->after();
}

void OrderWriter::remember(qint64 id, const Values& values)
{
    QString oid, order;
    bool multiLine = false;
    for (const auto& [column, cell] : values.cells_) {
        // Compared by content, because equal literals in different source files need not have the
        // same address.
        if (std::strcmp(column, "oid") == 0) oid = cell.text;
        else if (std::strcmp(column, "订单号") == 0) order = cell.text;
        else if (std::strcmp(column, "odlb") == 0) multiLine = cell.integer == 1;
    }
    // An update that does not bring the order number leaves both maps as they are.
    if (order.isEmpty()) return;
    std::vector<std::pair<qint64, QString>>& rows = byLine_[order];
    const auto stored = std::find_if(rows.begin(), rows.end(), [id](const auto& r) { return r.first == id; });
    // An update without an oid must not blank the one already known, by which line() finds the
    // row.
    if (stored == rows.end()) rows.emplace_back(id, oid);
    else if (!oid.isEmpty()) stored->second = oid;
    // Only the order's first row decides multiLine, and here it can only be raised: a later odlb
    // of 0 leaves it true until readKeys() reads anew.
    auto first = byOrder_.find(order);
    if (first == byOrder_.end()) byOrder_.insert(order, {id, multiLine, false});
    else if (first->id == id) first->multiLine = first->multiLine || multiLine;
}

QString OrderWriter::textOf(qint64 id, const char* column)
{
    // Keyed by the column's name, not its address. The name goes into the SQL as it stands, so it
    // must be a column of `shou`.
    const QByteArray key = QByteArray("R:") + column;
    auto found = statements_.find(key);
    if (found == statements_.end())
        found = statements_
                    .emplace(key, std::make_unique<SqlStatement>(*connection_, sqliteDialect,
                                                                 "SELECT \"" + QByteArray(column) + "\" FROM shou WHERE id=?"))
                    .first;
    SqlStatement& s = *found->second;
    s.bind(1, id);
    // No such row gives an empty text, which callers cannot tell from an empty column.
    if (!s.step()) return QString();
    const QString text = s.text(0);
    // Just one row is stepped to, so without the reset the SELECT would stay open on the
    // connection. The text is taken first, because SQLite's own copy lasts only until the reset.
    s.reset();
    return text;
}

std::vector<qint64> OrderWriter::rowsOfOrder(const QString& orderNumber)
{
    // This key has the same form as those of textOf(), so no column named "rows" may be read
    // there.
    auto found = statements_.find("R:rows");
    if (found == statements_.end())
        found = statements_
                    .emplace("R:rows", std::make_unique<SqlStatement>(
                                           *connection_, sqliteDialect,
                                           "SELECT id FROM shou WHERE \"订单号\"=? COLLATE BINARY ORDER BY id"))
                    .first;
    SqlStatement& s = *found->second;
    s.bind(1, orderNumber);
    std::vector<qint64> ids;
    while (s.step()) ids.push_back(s.integer(0));
    return ids;
}

void OrderWriter::readKeys()
{
    byLine_.clear();
    byOrder_.clear();
    quantitySplit_.clear();
    // Read by place below: 4 becomes inParcel, 5 parcelHead, and 6 marks a part of a quantity
    // split. A null gid counts as 0 and therefore as a head row.
    SqlStatement rows(*connection_, sqliteDialect,
                      QByteArray("SELECT id, oid, 订单号, odlb, ordercount>1, coalesce(gid,0)<2, ") + isQuantityPart +
                          " FROM shou ORDER BY id");
    while (rows.step()) {
        const qint64 id = rows.integer(0);
        const QString order = rows.text(2);
        // A row without an order number (an order typed with an empty number box) is no
        // order a line of a file could mean: keyed by '', it would take the next line
        // without a number, an unrelated order, over itself.
        if (order.isEmpty()) continue;
        byLine_[order].emplace_back(id, rows.text(1));
        // Rows come by rising id, so the first one met is the order's lowest, and later ones do
        // not replace it.
        if (!byOrder_.contains(order)) byOrder_.insert(order, {id, rows.integer(3) == 1, rows.integer(4) != 0, rows.integer(5) != 0});
        // Filled nowhere else: before readKeys() has run, updateLine() and updateRow() treat every
        // order as not split.
        if (rows.integer(6) != 0) quantitySplit_.insert(order);
    }
}

std::optional<qint64> OrderWriter::line(const QString& orderNumber, const QString& oid, int line, int lineCount) const
{
    const auto rows = byLine_.constFind(orderNumber);
    if (rows == byLine_.constEnd()) return std::nullopt;
    // The result is a position among the order's rows, not an id; the id is looked up from it
    // below.
    const std::optional<size_t> found = storedLineOf(*rows, {}, orderNumber, oid, line, lineCount);
    if (!found) return std::nullopt;
    return (*rows)[*found].first;
}

std::optional<OrderWriter::FirstRow> OrderWriter::firstRowOfOrder(const QString& orderNumber) const
{
    const auto found = byOrder_.constFind(orderNumber);
    if (found == byOrder_.constEnd()) return std::nullopt;
    // Handed out as a copy, so later writes do not change what the caller holds.
    return *found;
}

void OrderWriter::commit()
{
    if (connection_->InTransaction()) connection_->CommitTrans();
}

void OrderWriter::rollback()
{
    // Undoes the database only. byLine_ and byOrder_ keep the rows recorded since the last commit
    // until readKeys() is called.
    if (connection_->InTransaction()) connection_->RollbackTrans();
}

RegionTable& OrderWriter::regions()
{
    // Made on first use and on the import's own connection, so it works within the open
    // transaction.
    if (!regions_) regions_ = std::make_unique<RegionTable>(*connection_);
    return *regions_;
}
