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
}

void throwDatabaseFailure(sqlite3* db, int rc, const QString& message)
{
    const QStringList files = filesOf(db);
    if (heldResult(rc)) throw TroubleIn<DatabaseBusy>(message, files);
    if (damagedResult(rc)) throw TroubleIn<DatabaseDamaged>(message, files);
    throw TroubleIn<DatabaseRefused>(message, files);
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
