#pragma once
// A connection to one database file, opened from the Jet connection strings the
// program writes ("Provider=...;Data Source=<file>;Jet OLEDB:Database Password=").
// One SQLite handle per connection; a thread that works on a database uses a
// connection of its own.
#include "TObject.h"
#include <QString>
#include <memory>
#include <vector>

struct sqlite3;
class CloseHold;
class DatabaseUse;
class TCustomADODataSet;
class WriteTurn;

enum class TConnectMode { cmUnknown, cmShareDenyNone };

class TADOConnection : public TComponent {
public:
    explicit TADOConnection(TComponent* AOwner = nullptr);
    ~TADOConnection() override;

    QString ConnectionString() const { return connectionString_; }
    void SetConnectionString(const QString& value);
    bool Connected() const { return db_ != nullptr; }
    void SetConnected(bool value) { value ? Open() : Close(); }
    // Raises Exception when the file is missing or is no database. Marks the file as
    // in use until Close, so that no compaction replaces it under the connection.
    void Open();
    // Closes every data set on the connection first.
    void Close();

    // Accepted for the program's sake; a database file has no login and the
    // engine shares files between processes by itself.
    bool LoginPrompt() const { return loginPrompt_; }
    void SetLoginPrompt(bool value) { loginPrompt_ = value; }
    TConnectMode Mode() const { return mode_; }
    void SetMode(TConnectMode value) { mode_ = value; }

    // One transaction at a time: the writes between BeginTrans and CommitTrans stay
    // all together or, after RollbackTrans or a crash, none of them. BeginTrans waits
    // for other writers (its turn among this process's, then the busy timeout) and
    // raises when one is open already. While a transaction of the windows' thread is
    // open, a close of the program waits for its commit or roll-back (HeldCloses.h):
    // the save that repaints its progress on the way is never ended halfway.
    void BeginTrans();
    // Raises when the file refuses the commit, or when the engine itself ended the
    // transaction after a failure (a full disk): the writes are then not all in.
    void CommitTrans();
    void RollbackTrans();   // nothing open: nothing to do
    bool InTransaction() const;

    // The database file the connection string names, as a path of this system.
    QString DatabaseFile() const;

    void addDataSet(TCustomADODataSet* dataSet);
    void removeDataSet(TCustomADODataSet* dataSet);

private:
    // Raw SQLite goes through the data layer's statements only (SqlStatement.h).
    friend class SqlStatement;
    // The open handle; connects first when needed.
    sqlite3* handle();
    void endTurn();

    QString connectionString_;
    bool loginPrompt_ = true;
    TConnectMode mode_ = TConnectMode::cmUnknown;
    sqlite3* db_ = nullptr;
    std::unique_ptr<DatabaseUse> use_;   // held while open
    bool transaction_ = false;
    std::unique_ptr<WriteTurn> turn_;    // held while the transaction is open
    std::unique_ptr<CloseHold> closeHold_;   // likewise
    std::vector<TCustomADODataSet*> dataSets_;
};

// A file name as the program writes it, on this system: "\\server\share\file"
// (a LAN share) lies under $TESSALY_LAN_ROOT (default /mnt) as server/share/file.
QString databaseFilePath(const QString& name);
