#include "DatabaseFailure.h"
#include "FileCheck.h"
#include <sqlite3.h>

namespace {
class FilesReached {
public:
    explicit FilesReached(QStringList files) : files_(std::move(files)) {}
    virtual ~FilesReached() = default;
    const QStringList& files() const { return files_; }

private:
    QStringList files_;
};

// Caught as the trouble it is by every caller that tells a hold from damage.
template <typename Trouble>
class TroubleIn : public Trouble, public FilesReached {
public:
    TroubleIn(const QString& message, QStringList files) : Trouble(message), FilesReached(std::move(files)) {}
};

QStringList filesOf(sqlite3* db)
{
    QStringList files;
    for (int i = 0; const char* name = sqlite3_db_name(db, i); ++i) {
        const char* file = sqlite3_db_filename(db, name);
        if (file && *file) files << QString::fromUtf8(file);
    }
    return files;
}

// The file refused the statement: the disk or the file would not take it, or the file's
// layout lacks a table or column this build reads (an older or a foreign file). Any other
// failure (a constraint, a mismatched value, a statement the engine cannot read) is the
// program's or the input's, and its words say more than a notice about the file would.
bool refusedResult(int rc, const QString& message)
{
    switch (rc & 0xff) {
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        return true;
    case SQLITE_ERROR: {
        const QString words = message.section(QLatin1Char('\n'), 0, 0);
        return words.startsWith(QLatin1String("no such table:")) || words.startsWith(QLatin1String("no such column:"))
               || (words.startsWith(QLatin1String("table ")) && words.contains(QLatin1String(" has no column named ")));
    }
    default:
        return false;
    }
}
}

void throwDatabaseFailure(sqlite3* db, int rc, const QString& message)
{
    const QStringList files = filesOf(db);
    if (heldResult(rc)) throw TroubleIn<DatabaseBusy>(message, files);
    if (damagedResult(rc)) throw TroubleIn<DatabaseDamaged>(message, files);
    if (refusedResult(rc, message)) throw TroubleIn<DatabaseRefused>(message, files);
    throw Exception(message);
}

void throwReaching(const DatabaseTrouble& trouble, const QString& file)
{
    if (dynamic_cast<const DatabaseBusy*>(&trouble)) throw TroubleIn<DatabaseBusy>(trouble.Message(), {file});
    if (dynamic_cast<const DatabaseDamaged*>(&trouble)) throw TroubleIn<DatabaseDamaged>(trouble.Message(), {file});
    throw TroubleIn<DatabaseRefused>(trouble.Message(), {file});
}

QStringList filesReached(const DatabaseTrouble& trouble)
{
    const auto* reached = dynamic_cast<const FilesReached*>(&trouble);
    return reached ? reached->files() : QStringList();
}
