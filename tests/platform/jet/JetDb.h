#pragma once
// A bare sqlite3 connection that runs statements the way the data layer does:
// translated from Jet, with the files named by IN '<file>' attached for the run.
#include <QString>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

struct sqlite3;

using Params = std::map<QString, QString>;  // ":star" -> "2024-05-06 10:30:00"

struct Result {
    std::vector<QString> columns;
    std::vector<std::vector<QString>> rows;  // NULL as "NULL", numbers as SQLite writes them
};

class JetDb {
public:
    explicit JetDb(const QString& path);
    ~JetDb();
    JetDb(const JetDb&) = delete;
    JetDb& operator=(const JetDb&) = delete;

    // Throws std::runtime_error with SQLite's message, or the translator's Exception.
    Result run(const QString& jetSql, const Params& params = {});
    Result runSqlite(const QString& sql, const Params& params = {});
    void execScript(const QString& sql);  // several plain SQLite statements

private:
    sqlite3* db_ = nullptr;
};

// order.dba and backup.dba from data/*.sql with the test rows, in a fresh folder.
class JetFixture {
public:
    JetFixture();
    QString dir() const;  // ending in "/"
    QString orderPath() const { return dir() + "order.dba"; }
    QString backupPath() const { return dir() + "backup.dba"; }

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};
