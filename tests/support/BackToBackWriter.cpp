#include "BackToBackWriter.h"
#include "SqlStatement.h"
#include "SysUtils.h"
#include "TADOConnection.h"
#include <chrono>

BackToBackWriter::BackToBackWriter(const QString& connectionString, Holds holds)
{
    thread_ = std::thread([this, connectionString, holds] {
        try {
            TADOConnection connection;
            connection.SetConnectionString(connectionString);
            // A table of its own: what the writer writes is nobody's order.
            SqlStatement::run(connection, "CREATE TABLE IF NOT EXISTS back_to_back (n INTEGER)");
            // Alone: a row of some 50 pages through a cache of 10 goes to the file at once.
            if (holds == Holds::Alone) SqlStatement::run(connection, "PRAGMA cache_size=10");
            SqlStatement clear(connection, sqliteDialect, "DELETE FROM back_to_back");
            SqlStatement write(connection, sqliteDialect,
                               holds == Holds::Alone ? "INSERT INTO back_to_back VALUES (zeroblob(200000))"
                                                     : "INSERT INTO back_to_back VALUES (1)");
            while (!stop_) {
                connection.BeginTrans();
                if (holds == Holds::Alone) clear.step();
                write.step();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                connection.CommitTrans();
                ++transactions_;
            }
        } catch (const std::exception& e) {
            failure_ = QString::fromUtf8(e.what());
            failed_ = true;
        }
    });
    // Writing before the test goes on.
    while (transactions_ == 0 && !failed_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

BackToBackWriter::~BackToBackWriter()
{
    stop_ = true;
    thread_.join();
}

QString BackToBackWriter::failure() const { return failed_ ? failure_ : QString(); }
