#include "TADOConnection.h"
#include "DatabaseUse.h"
#include "HeldCloses.h"
#include "JetSql.h"
#include "RowReader.h"
#include "SqlStatement.h"
#include "StatementCache.h"
#include "SysUtils.h"
#include "TADODataSet.h"
#include "WriteTurn.h"
#include <sqlite3.h>
#include <algorithm>

namespace {
QString connectionValue(const QString& connectionString, const QString& key)
{
    for (const QString& part : connectionString.split(QLatin1Char(';'))) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq > 0 && part.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) return part.mid(eq + 1).trimmed();
    }
    return QString();
}
}

QString databaseFilePath(const QString& name)
{
    QString path = name;
    if (path.startsWith(QLatin1String("\\\\"))) {
        QString root = qEnvironmentVariable("TESSALY_LAN_ROOT", QStringLiteral("/mnt"));
        if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
        path = root + path.mid(2);
    }
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

TADOConnection::TADOConnection(TComponent* AOwner) : TComponent(AOwner) {}

TADOConnection::~TADOConnection()
{
    Close();
    for (TCustomADODataSet* ds : std::vector<TCustomADODataSet*>(dataSets_)) ds->SetConnection(nullptr);
}

void TADOConnection::SetConnectionString(const QString& value)
{
    if (Connected()) Close();
    connectionString_ = value;
}

QString TADOConnection::DatabaseFile() const
{
    return databaseFilePath(connectionValue(connectionString_, QStringLiteral("Data Source")));
}

void TADOConnection::Open()
{
    if (Connected()) return;
    const QString file = DatabaseFile();
    if (file.isEmpty()) throw Exception(QStringLiteral("No Data Source in the connection string"));
    // Marked before the file is opened: a compaction under way ends first, and this
    // connection opens the compacted file, not the one it replaces.
    auto use = std::make_unique<DatabaseUse>(file);
    use->share();
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK) {
        // Other processes and PCs hold the same file, and other threads of this one:
        // wait for them rather than fail. The rollback journal stays (no WAL, which
        // does not work on network shares).
        waitForLocksInTurn(db);
        // Opening is lazy: read the schema now, so that a file that is no
        // database fails here and not at the first statement.
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        endLockWait();
    }
    if (rc != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close_v2(db);
        // A file another program holds is there and whole: it is waited for, not
        // taken for one that cannot be reached.
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
            throw DatabaseBusy(QStringLiteral("Cannot open database '%1': %2").arg(file, message));
        throw Exception(QStringLiteral("Cannot open database '%1': %2").arg(file, message));
    }
    jet::registerFunctions(db);
    keepStatementsOf(db);
    db_ = db;
    use_ = std::move(use);
}

void TADOConnection::Close()
{
    for (TCustomADODataSet* ds : std::vector<TCustomADODataSet*>(dataSets_)) ds->Close();
    // Closing the file ends an open transaction without its writes.
    transaction_ = false;
    if (db_) {
        forgetStatementsOf(db_);
        sqlite3_close_v2(db_);
    }
    db_ = nullptr;
    endTurn();
    use_.reset();
}

void TADOConnection::BeginTrans()
{
    if (InTransaction()) throw Exception(QStringLiteral("A transaction is open already"));
    // Immediate: the file is taken for writing now, not at the first write part-way.
    waitForPendingReads();
    auto turn = std::make_unique<WriteTurn>(handle());
    SqlStatement::run(db_, "BEGIN IMMEDIATE");
    transaction_ = true;
    turn_ = std::move(turn);
    closeHold_ = std::make_unique<CloseHold>();
}

void TADOConnection::CommitTrans()
{
    if (!transaction_) throw Exception(QStringLiteral("No transaction is open"));
    if (sqlite3_get_autocommit(db_)) {
        transaction_ = false;
        endTurn();
        throw Exception(QStringLiteral("The transaction was rolled back after a failed write"));
    }
    SqlStatement::run(db_, "COMMIT");
    transaction_ = false;
    endTurn();
    detachAfterTransaction(db_);
}

void TADOConnection::RollbackTrans()
{
    if (!transaction_) return;
    transaction_ = false;
    if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    endTurn();
    detachAfterTransaction(db_);
}

bool TADOConnection::InTransaction() const { return transaction_; }

// Once the transaction is over: the other writers' turn, then a held close.
void TADOConnection::endTurn()
{
    turn_.reset();
    closeHold_.reset();
}

sqlite3* TADOConnection::handle()
{
    Open();
    return db_;
}

void TADOConnection::addDataSet(TCustomADODataSet* dataSet)
{
    if (std::find(dataSets_.begin(), dataSets_.end(), dataSet) == dataSets_.end()) dataSets_.push_back(dataSet);
}

void TADOConnection::removeDataSet(TCustomADODataSet* dataSet) { std::erase(dataSets_, dataSet); }
