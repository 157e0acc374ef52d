#pragma once
// Another program holding a database open (another instance of the program, its
// print library, another PC on the LAN share), in a process of its own: it connects
// as the program does and runs statements when told. The test program must depend on
// the target hold_database, which lies beside it.
#include <QProcess>
#include <QString>

class DatabaseHolder {
public:
    // Connects with one of the program's connection strings.
    explicit DatabaseHolder(const QString& connectionString);
    // Ends its input: the other program disconnects and ends.
    ~DatabaseHolder();
    DatabaseHolder(const DatabaseHolder&) = delete;
    DatabaseHolder& operator=(const DatabaseHolder&) = delete;

    bool opened() const { return opened_; }
    // Runs one line of SQL (several statements may be in it) on the other program's
    // connection: "ok", or "failed: " with SQLite's message.
    QString run(const QString& sql);
    // Gives the other program a line without waiting for it: it runs while this
    // program goes on. `answer` takes its answer later.
    void send(const QString& sql);
    // The answer to the oldest line not yet answered.
    QString answer();

private:

    QProcess process_;
    bool opened_ = false;
};
