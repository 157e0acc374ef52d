#include "LayoutUpgrade.h"
#include "ArchiveIndexSql.h"
#include "ArchiveLayoutSql.h"
#include "DatabaseUse.h"
#include "OrderLayoutSql.h"
#include "RenamedTemplates.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>
#include <sqlite3.h>
#include <stdexcept>
#include <vector>

namespace {
struct SqlError : std::runtime_error {
    SqlError(const std::string& what, bool busy = false) : std::runtime_error(what), busy(busy) {}
    bool busy;   // another connection held the file longer than the wait
};

class Database {
public:
    // Marked as in use while open, as the program's connections are: a start of the
    // program meanwhile does not compact the file from under the upgrade.
    Database(const QString& file, int flags, int busyTimeoutMs = kLayoutBusyTimeoutMs)
    {
        if (file != QLatin1String(":memory:")) use_.emplace(file).share();
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db_, flags, nullptr) != SQLITE_OK) {
            const std::string message = sqlite3_errmsg(db_);
            sqlite3_close(db_);
            throw SqlError("open: " + message);
        }
        sqlite3_busy_timeout(db_, busyTimeoutMs);
    }
    ~Database() { sqlite3_close(db_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void exec(const QString& sql) { exec(sql.toUtf8().constData()); }
    void exec(const char* sql)
    {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
    }
    void exec(const QString& sql, const QStringList& texts) { rows(sql, texts); }

    // Each result row as texts (NULL as a null QString). `texts` are bound to the
    // statement's ?s in turn.
    std::vector<std::vector<QString>> rows(const QString& sql, const QStringList& texts = {})
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) fail(sql.toUtf8());
        for (int i = 0; i < texts.size(); ++i) {
            const QByteArray text = texts[i].toUtf8();
            if (sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
                sqlite3_finalize(stmt);
                fail(sql.toUtf8());
            }
        }
        std::vector<std::vector<QString>> result;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::vector<QString> row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                row.push_back(text ? QString::fromUtf8(text) : QString());
            }
            result.push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) fail(sql.toUtf8());
        return result;
    }

    sqlite3* handle() const { return db_; }

    [[noreturn]] void fail(const QByteArray& what) const
    {
        const int code = sqlite3_errcode(db_) & 0xff;
        throw SqlError(what.toStdString() + ": " + sqlite3_errmsg(db_), code == SQLITE_BUSY || code == SQLITE_LOCKED);
    }

private:
    std::optional<DatabaseUse> use_;
    sqlite3* db_ = nullptr;
};

QString quoted(const QString& name)
{
    return '"' + QString(name).replace('"', QStringLiteral("\"\"")) + '"';
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

struct Column {
    QString name;
    QString definition;   // as it follows the name in ALTER TABLE ... ADD COLUMN
};

std::vector<Column> columns(Database& db, const QString& table)
{
    std::vector<Column> result;
    // cid, name, type, notnull, dflt_value, pk
    for (const auto& row : db.rows("PRAGMA table_info(" + quoted(table) + ")")) {
        const QString& name = row[1];
        const char* type = nullptr;
        const char* collation = nullptr;
        int notNull = 0, primaryKey = 0, autoIncrement = 0;
        if (sqlite3_table_column_metadata(db.handle(), "main", table.toUtf8().constData(), name.toUtf8().constData(),
                                          &type, &collation, &notNull, &primaryKey, &autoIncrement) != SQLITE_OK)
            db.fail("column " + name.toUtf8());
        QString definition = QString::fromUtf8(type);
        if (collation && QByteArray(collation) != "BINARY") definition += " COLLATE " + QString::fromUtf8(collation);
        if (notNull) definition += QStringLiteral(" NOT NULL");
        if (!row[4].isNull()) definition += " DEFAULT " + row[4];
        result.push_back({name, definition});
    }
    return result;
}

// True when `whole` begins with the columns of `head`, in the same order.
bool startsWith(const std::vector<Column>& whole, const std::vector<Column>& head)
{
    if (whole.size() < head.size()) return false;
    for (size_t i = 0; i < head.size(); ++i)
        if (!sameName(whole[i].name, head[i].name)) return false;
    return true;
}

bool contains(const std::vector<Column>& list, const QString& name)
{
    for (const Column& c : list)
        if (sameName(c.name, name)) return true;
    return false;
}

bool hasObject(Database& db, const QString& type, const QString& name)
{
    return !db.rows("SELECT 1 FROM sqlite_master WHERE type=? AND name=? COLLATE NOCASE", {type, name}).empty();
}

// Makes the table anew from the layout's statement and copies everything over: rowids
// (the shop table's row positions and the orders' ids stay what open lists hold),
// values by column name, columns the layout lacks appended after the layout's ones,
// and the id counter.
void rebuild(Database& db, const QString& table, const QString& createSql, const std::vector<Column>& have)
{
    const QString old = table + QStringLiteral("_before_upgrade");
    db.exec("ALTER TABLE " + quoted(table) + " RENAME TO " + quoted(old));
    db.exec(createSql);
    const std::vector<Column> layout = columns(db, table);
    QStringList names;
    for (const Column& c : have) {
        if (!contains(layout, c.name)) db.exec("ALTER TABLE " + quoted(table) + " ADD COLUMN " + quoted(c.name) + ' ' + c.definition);
        names << quoted(c.name);
    }
    db.exec("INSERT INTO " + quoted(table) + " (rowid, " + names.join(',') + ") SELECT rowid, " + names.join(',')
            + " FROM " + quoted(old) + " ORDER BY rowid");
    if (hasObject(db, QStringLiteral("table"), QStringLiteral("sqlite_sequence"))) {
        db.exec("DELETE FROM sqlite_sequence WHERE name=?", {table});
        db.exec("UPDATE sqlite_sequence SET name=? WHERE name=?", {table, old});
    }
    db.exec("DROP TABLE " + quoted(old));
}

// Indexes of earlier builds that the layout's own replace: the whole-table index on
// outb led statements naming an order and its state away from shou_tid, scanning
// every waiting row for each order printed.
const char* const kReplacedIndexes[] = {"shou_outb"};

// When the own-money columns come to an order table, the rows of an order standing on
// its own, and of a parcel holding the lines of one order only, tell that order's money:
// the amounts they show. The orders of a parcel of several were summed on its head
// row; their columns stay empty, and the program never counts their money twice.
void fillOwnMoney(Database& db)
{
    db.exec("UPDATE shou SET ownpaid=\"付款总额\", ownpost=\"运费\", ownins=\"运费险\", ownother=\"其它\", "
            "owncod=\"代收金额\" WHERE tid IN (SELECT tid FROM shou GROUP BY tid HAVING count(DISTINCT \"订单号\")=1)");
}

// True when the file's table lacks a column of the layout's or holds one out of place.
bool behindLayout(Database& db, Database& layoutDb, const QString& table)
{
    return !startsWith(columns(db, table), columns(layoutDb, table));
}

void upgradeTable(Database& db, Database& layoutDb, const QString& table, const QString& createSql)
{
    if (!hasObject(db, QStringLiteral("table"), table)) {
        db.exec(createSql);
        return;
    }
    if (!behindLayout(db, layoutDb, table)) return;
    const std::vector<Column> want = columns(layoutDb, table);
    const std::vector<Column> have = columns(db, table);
    // The archive's shou takes the order database's rows with "select *", so column
    // positions must stay those of the layout: appending is only right when the
    // missing columns are the layout's last ones.
    if (startsWith(want, have)) {
        for (size_t i = have.size(); i < want.size(); ++i)
            db.exec("ALTER TABLE " + quoted(table) + " ADD COLUMN " + quoted(want[i].name) + ' ' + want[i].definition);
        return;
    }
    rebuild(db, table, createSql, have);
}
}

namespace {
// A transaction on the file, begun with the file held for writing: what it changed
// stays only once committed, and is rolled back when it ends otherwise.
class WriteStep {
public:
    // `alone`: held against readers too from the start, so that its commit cannot be
    // kept waiting by one.
    WriteStep(const QString& file, int busyTimeoutMs, bool alone = false) : db(file, SQLITE_OPEN_READWRITE, busyTimeoutMs)
    {
        db.exec(alone ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE");
    }
    ~WriteStep()
    {
        if (!committed_) sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit()
    {
        db.exec("COMMIT");
        committed_ = true;
    }
    Database db;

private:
    bool committed_ = false;
};
}

// Runs `change` on the file in one transaction: on failure the file is left as it was
// and `error` says why.
template <typename Change>
bool changeInOneStep(const QString& dbFile, QString* error, Change change)
{
    try {
        WriteStep step(dbFile, kLayoutBusyTimeoutMs);
        change(step.db);
        step.commit();
        return true;
    } catch (const SqlError& e) {
        if (error) *error = QString::fromUtf8(e.what());
        return false;
    }
}

namespace {
// The tables and indexes this build ships in a file (`layoutSql`), in the order the
// layout makes them.
struct ShippedLayout {
    explicit ShippedLayout(const char* layoutSql) : db(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
    {
        db.exec(layoutSql);
        objects = db.rows(QStringLiteral(
            "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%' ORDER BY rowid"));
    }
    Database db;
    std::vector<std::vector<QString>> objects;
};
}

namespace {
void upgradeOrders(Database& db, ShippedLayout& layout)
{
    const bool ownMoneyComes = hasObject(db, QStringLiteral("table"), QStringLiteral("shou")) &&
                               !contains(columns(db, QStringLiteral("shou")), QStringLiteral("ownpaid"));
    for (const auto& o : layout.objects)
        if (o[0] == "table") upgradeTable(db, layout.db, o[1], o[2]);
    if (ownMoneyComes) fillOwnMoney(db);
    // After the tables, so that an index finds every column it names.
    for (const char* name : kReplacedIndexes) db.exec(QStringLiteral("DROP INDEX IF EXISTS ") + QLatin1String(name));
    for (const auto& o : layout.objects)
        if (o[0] == "index" && !hasObject(db, o[0], o[1])) db.exec(o[2]);
}

// True when a table of the archive the program reads lacks columns: the archive will
// change, after the orders have.
bool archiveBehind(const QString& file, int busyTimeoutMs, ShippedLayout& layout)
{
    Database archive(file, SQLITE_OPEN_READONLY, busyTimeoutMs);
    for (const auto& o : layout.objects)
        if (o[0] == "table" && hasObject(archive, o[0], o[1]) && behindLayout(archive, layout.db, o[1])) return true;
    return false;
}

// Every table of the archive the program reads gets the columns it lacks; its shou keeps
// the order table's columns (rows are taken with "select *") and its plain id. A table
// the archive lacks is not made: an empty goods list or province list would pass for the
// seller's own.
void upgradeArchive(Database& archive, ShippedLayout& layout)
{
    // Its own indexes are made again should a table have to be rebuilt.
    const auto indexes =
        archive.rows(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='index' AND sql IS NOT NULL"));
    for (const auto& o : layout.objects)
        if (o[0] == "table" && hasObject(archive, o[0], o[1])) upgradeTable(archive, layout.db, o[1], o[2]);
    for (const auto& index : indexes)
        if (!hasObject(archive, QStringLiteral("index"), index[0])) archive.exec(index[1]);
}
}

bool upgradeOrderTables(const QString& dbFile, QString* error, int busyTimeoutMs, bool* busy, QString* failedFile)
{
    const QString archiveFile = QFileInfo(dbFile).dir().filePath(QStringLiteral("backup.dba"));
    QString file = dbFile;
    const auto fail = [&](const SqlError& e) {
        if (error) *error = QString::fromUtf8(e.what());
        if (busy) *busy = e.busy;
        if (failedFile) *failedFile = file;
        return false;
    };
    if (busy) *busy = false;
    std::optional<SqlError> archiveTrouble;
    try {
        ShippedLayout orderLayout(kOrderLayoutSql), archiveLayout(kArchiveLayoutSql);
        WriteStep orders(dbFile, busyTimeoutMs);
        // Both files are held before either changes: a hold on the archive leaves the
        // orders as they were too. An archive that will change is held against readers
        // as well, or one still reading would keep its commit waiting after the orders'
        // one. One that fails otherwise (a damaged archive) is no reason to leave the
        // orders behind.
        std::optional<WriteStep> archive;
        if (QFileInfo::exists(archiveFile)) {
            file = archiveFile;
            try {
                archive.emplace(archiveFile, busyTimeoutMs, archiveBehind(archiveFile, busyTimeoutMs, archiveLayout));
            } catch (const SqlError& e) {
                if (e.busy) throw;
                archiveTrouble = e;
            }
            file = dbFile;
        }
        upgradeOrders(orders.db, orderLayout);
        orders.commit();
        if (archive) {
            file = archiveFile;
            upgradeArchive(archive->db, archiveLayout);
            archive->commit();
        }
    } catch (const SqlError& e) {
        return fail(e);
    }
    if (!archiveTrouble) return true;
    file = archiveFile;
    return fail(*archiveTrouble);
}

bool renameTemplateRows(const QString& dbFile, QString* error)
{
    return changeInOneStep(dbFile, error, [&](Database& db) {
        const bool rows = hasObject(db, QStringLiteral("table"), QStringLiteral("report"));
        const bool grams = hasObject(db, QStringLiteral("table"), QStringLiteral("cngra"));
        for (const RenamedTemplate& t : kRenamedTemplates) {
            const QString from = QString::fromLatin1(t.from), to = QString::fromLatin1(t.to);
            if (rows && db.rows(QStringLiteral("SELECT 1 FROM report WHERE id=?"), {to}).empty())
                db.exec(QStringLiteral("UPDATE report SET id=? WHERE id=?"), {to, from});
            if (grams && db.rows(QStringLiteral("SELECT 1 FROM cngra WHERE id=?"), {to}).empty())
                db.exec(QStringLiteral("UPDATE cngra SET id=? WHERE id=?"), {to, from});
        }
    });
}

bool upgradeArchiveIndexes(const QString& dbFile, QString* error)
{
    return changeInOneStep(dbFile, error, [](Database& db) {
        static const QRegularExpression index(QStringLiteral("CREATE INDEX (\\S+) ON [^;]*;"));
        for (auto m = index.globalMatch(QString::fromUtf8(kArchiveIndexSql)); m.hasNext();) {
            const QRegularExpressionMatch statement = m.next();
            if (!hasObject(db, QStringLiteral("index"), statement.captured(1))) db.exec(statement.captured(0));
        }
    });
}
