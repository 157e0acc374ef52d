/*
 * Copies the rows of the driver's source data set into memory, sorts them, and writes changes back
 * at once or, with cached updates, when ApplyUpdates runs. loadRows may take just the rows read so
 * far; then follow watches the source and fetchRest hands over the remainder. The store methods
 * either go through openSource and writeRow or hold the change by key in inserted_, modified_ and
 * deleted_. The key is the integer in hidden cell 0; rows inserted here get negative keys, which
 * appliedKeys_ maps to the source's keys once applied.
 */
#include "MemTableEh.h"
#include "DataSetRows.h"
#include <QCollator>
#include <algorithm>
#include <limits>
#include <numeric>
#include <unordered_map>

namespace {
CellValue rawCell(const Row& row, int cell)
{
    CellValue v;
    v.kind = row.kind(cell);
    switch (v.kind) {
    case CellKind::Integer: v.integer = row.integer(cell); break;
    case CellKind::Float: v.real = row.real(cell); break;
    case CellKind::Text: v.text = QString::fromUtf8(row.text(cell)); break;
    case CellKind::Null: break;
    }
    return v;
}

// The row is rebuilt with the key in cell 0 and the other cells copied from cell 1 on, so cell 0
// must be a hidden key cell, not a field.
Row withKey(const Row& row, qint64 key)
{
    RowBuilder b;
    b.start(row.cellCount());
    b.addInteger(key);
    for (int c = 1; c < row.cellCount(); ++c) b.addCell(row, c);
    return b.finish();
}

// Posts or cancels the source's pending change, as moving its cursor would:
// the memory table deals in the source's stored rows only.
void settle(TDataSet& src)
{
    if (src.State() == TDataSetState::dsBrowse) return;
    if (src.Modified()) src.Post();
    else src.Cancel();
}

}

// One column of the sort order; cell is the index within the row, hidden cells included.
struct TMemTableEh::SortKey {
    int cell;
    TFieldType type;
    bool descending;
};

TMemTableEh::TMemTableEh(TComponent* AOwner) : TDataSet(AOwner) {}

// The observer captures this table, so it must be off the source before the table goes.
TMemTableEh::~TMemTableEh() { unfollow(); }

TDataSet& TMemTableEh::source() const
{
    if (!driver_ || !driver_->ProviderDataSet()) fail(QStringLiteral("Missing DataDriver.ProviderDataSet"));
    return *driver_->ProviderDataSet();
}

// The source as the held or passed-on changes need it: open, browsing, and with
// the columns the rows were copied with.
TDataSet& TMemTableEh::openSource() const
{
    TDataSet& src = source();
    if (!src.Active()) src.Open();
    settle(src);
    if (src.FieldCount() != FieldCount() || src.hiddenCellCount() != sourceHidden_)
        fail(QStringLiteral("The source's columns have changed since the memory table was opened"));
    return src;
}

qint64 TMemTableEh::keyOf(const Row& row) const
{
    // Zero stands for a row without a key: no hidden cells, or a first cell that is not an
    // integer.
    return sourceHidden_ > 0 && row.kind(0) == CellKind::Integer ? row.integer(0) : 0;
}

qint64 TMemTableEh::sourceKeyOf(qint64 key) const
{
    // A memory row keeps its negative key even after it is applied; one not applied yet gives 0.
    if (key >= 0) return key;
    const auto it = appliedKeys_.find(key);
    return it == appliedKeys_.end() ? 0 : it->second;
}

qint64 TMemTableEh::rowKeyOf(const Row& row) const { return sourceKeyOf(keyOf(row)); }

void TMemTableEh::loadRows(std::vector<FieldDef>& fields, std::vector<Row>& rows, int& hiddenCells)
{
    // SetSortOrder leaves its rows here for the reload, so the source is not read again and
    // fieldDefs_ and sourceHidden_ stay as they were.
    if (reordered_) {
        rows = std::move(*reordered_);
    } else {
        TDataSet& src = source();
        if (!src.Active()) src.Open();
        settle(src);
        fieldDefs_.clear();
        for (int f = 0; f < src.FieldCount(); ++f) fieldDefs_.push_back({src.Fields(f)->FieldName(), src.Fields(f)->DataType()});
        sourceHidden_ = src.hiddenCellCount();
        // Sorting needs all the rows at once, so only an unsorted table starts with part of them.
        if (src.readingBehind() && sortOrder_.trimmed().isEmpty()) {
            rows = readRows(src, 1, loadedRowCount(src));
            follow(src, int(rows.size()));
        } else {
            rows = readVisibleRows(src);
        }
    }
    fields = fieldDefs_;
    hiddenCells = sourceHidden_;
    sortRows(rows);
}

void TMemTableEh::follow(TDataSet& src, int copied)
{
    following_ = &src;
    // The count tells this opening of the source from a later one, whose rows need not continue
    // those copied here.
    followedOpening_ = src.openings();
    rest_.reset();
    followId_ = src.addObserver([this, copied](TDataChange change) {
        if (change == TDataChange::Destroyed) {
            // Forgetting the pointer keeps unfollow from touching the dead source; a rest_ that
            // came earlier stays usable.
            following_ = nullptr;
        } else if (change == TDataChange::RowsAdded && following_->openings() == followedOpening_ && !rest_) {
            // Reading resumes right after the copied rows: with 200 copied, the rest starts at row
            // 201.
            rest_ = readRows(*following_, copied + 1, loadedRowCount(*following_));
            rowsArrived();
        }
    });
    restFollows();
}

void TMemTableEh::unfollow()
{
    if (following_) following_->removeObserver(followId_);
    following_ = nullptr;
    rest_.reset();
}

void TMemTableEh::fetchRest(std::vector<Row>& rows)
{
    if (following_ && following_->openings() == followedOpening_) following_->waitForRows();
    // The observer fills rest_ as the rows arrive; if it is still empty after the wait, the source
    // was closed, reopened or destroyed first.
    if (!rest_) fail(QStringLiteral("The source was closed before all its rows were read"));
    // The rows are moved out before unfollow, which clears rest_.
    rows = std::move(*rest_);
    unfollow();
}

void TMemTableEh::unloadRows()
{
    unfollow();
    // An ordinary close drops the held changes; SetSortOrder sets keepHeld_ so that they survive
    // its close and reopen.
    if (!keepHeld_) clearHeld();
}

void TMemTableEh::clearHeld()
{
    inserted_.clear();
    modified_.clear();
    deleted_.clear();
    appliedKeys_.clear();
    unkeyedChanges_ = false;
}

// The source row a memory row stands for: normally the one at the same record
// number; found by its key when the memory table's order differs.
int TMemTableEh::sourcePosition(TDataSet& src, const Row& row) const
{
    const int recNo = RecNo();
    const qint64 key = sourceKeyOf(keyOf(row));
    // Without keys the record number is all there is to go by.
    if (sourceHidden_ == 0) {
        if (recNo < 1 || recNo > src.RecordCount()) fail(QStringLiteral("The source has no row %1").arg(recNo));
        return recNo;
    }
    // The same record number is tried first to save the scan. If sorting put key 42 at record 1
    // here while the source has it at 7, the loop below returns 7.
    if (recNo >= 1 && recNo <= src.RecordCount() && keyOf(src.rowAt(recNo)) == key) return recNo;
    for (int r = 1; r <= src.RecordCount(); ++r)
        if (keyOf(src.rowAt(r)) == key) return r;
    fail(QStringLiteral("Row cannot be located in the source; it was deleted meanwhile"));
}

// Sets the changed fields on the source's current row (in edit or insert state)
// and posts it; a failure leaves the source browsing.
void TMemTableEh::writeRow(TDataSet& src, const Row& row, const std::vector<bool>& changed) const
{
    // Only fields flagged in changed are written; the others keep what the source holds, even
    // where it differs from the memory row.
    try {
        for (int f = 0; f < int(changed.size()); ++f)
            if (changed[size_t(f)]) src.setFieldValue(f, sourceHidden_ + f, rawCell(row, sourceHidden_ + f));
        src.Post();
    } catch (...) {
        if (src.State() != TDataSetState::dsBrowse) src.Cancel();
        throw;
    }
}

void TMemTableEh::storeEdited(Row& row, const std::vector<bool>& changed)
{
    if (!cachedUpdates_) {
        TDataSet& src = openSource();
        src.SetRecNo(sourcePosition(src, row));
        src.Edit();
        writeRow(src, row, changed);
        // The caller's row takes on what the source stored, including its key and any values set
        // while posting.
        row = src.activeRow();
        return;
    }
    qint64 key = keyOf(row);
    // A change that cannot be tied to a source row is only flagged, and ApplyUpdates then refuses
    // to run.
    if (key == 0) {
        unkeyedChanges_ = true;
        return;
    }
    if (key < 0) {
        const auto it = inserted_.find(-key);
        // The row is still a held insert, so the edit is merged into it; an applied one falls
        // through and is held as a change to its source row.
        if (it != inserted_.end()) {
            it->second.row = row;
            for (size_t f = 0; f < changed.size(); ++f) it->second.changed[f] = it->second.changed[f] || changed[f];
            return;
        }
        key = sourceKeyOf(key);
    }
    HeldRow& held = modified_[key];
    held.row = row;
    // A first edit creates an empty entry, so its flags start out false. Later edits add to them:
    // 1,0,0 followed by 0,0,1 gives 1,0,1, and both fields get written.
    held.changed.resize(changed.size(), false);
    for (size_t f = 0; f < changed.size(); ++f) held.changed[f] = held.changed[f] || changed[f];
}

void TMemTableEh::storeInserted(Row& row, const std::vector<bool>& changed)
{
    if (!cachedUpdates_) {
        TDataSet& src = openSource();
        const int recNo = RecNo();
        // The new row goes in at the same record number where the source has one, otherwise at the
        // end.
        if (recNo >= 1 && recNo <= src.RecordCount()) {
            src.SetRecNo(recNo);
            src.Insert();
        } else {
            src.Append();
        }
        writeRow(src, row, changed);
        row = src.activeRow();
        return;
    }
    if (sourceHidden_ == 0) {
        unkeyedChanges_ = true;
        return;
    }
    // With serial_ at 4 the row gets key -5 and is held as inserted_[5]; storeEdited and
    // storeDeleted negate the key to find it.
    row = withKey(row, -++serial_);
    inserted_[serial_] = {row, changed};
}

void TMemTableEh::storeDeleted(const Row& row)
{
    if (!cachedUpdates_) {
        TDataSet& src = openSource();
        src.SetRecNo(sourcePosition(src, row));
        src.Delete();
        return;
    }
    qint64 key = keyOf(row);
    if (key == 0) {
        unkeyedChanges_ = true;
        return;
    }
    if (key < 0) {
        // The source has not seen this row, so dropping the held insert is all there is to do.
        if (inserted_.erase(-key)) return;
        key = sourceKeyOf(key);
    }
    // A held edit of the row must go too: ApplyUpdates would fail on it if the source row is
    // already gone, while a deletion is passed over.
    modified_.erase(key);
    deleted_.push_back(key);
}

// Writes the held changes in the order edits, deletions, inserts. Each entry is dropped only once
// its write has succeeded, so after a failure that entry and those behind it stay held for another
// call.
void TMemTableEh::ApplyUpdates()
{
    if (!Active()) return;
    // Posting puts a pending edit among the held changes before they are looked at.
    if (State() != TDataSetState::dsBrowse) Post();
    if (unkeyedChanges_) fail(QStringLiteral("The changes cannot be applied: the source's rows have no key"));
    if (inserted_.empty() && modified_.empty() && deleted_.empty()) return;

    TDataSet& src = openSource();
    std::unordered_map<qint64, int> where;
    for (int r = 1; r <= src.RecordCount(); ++r) where.emplace(keyOf(src.rowAt(r)), r);
    const auto position = [&](qint64 key) {
        const auto it = where.find(key);
        // Record numbers start at 1, so 0 can mean not found.
        return it == where.end() ? 0 : it->second;
    };

    // Changed rows first, while the positions found still hold.
    for (auto it = modified_.begin(); it != modified_.end(); it = modified_.erase(it)) {
        const int at = position(it->first);
        if (!at) fail(QStringLiteral("Row cannot be located for updating; it was deleted meanwhile"));
        src.SetRecNo(at);
        src.Edit();
        writeRow(src, it->second.row, it->second.changed);
    }
    // Deleted rows from the last up, so the positions above stay right; a row
    // already gone from the source needs nothing.
    std::sort(deleted_.begin(), deleted_.end(), [&](qint64 a, qint64 b) { return position(a) < position(b); });
    // Rows at 3 and 8 go as 8, then 3; missing ones have position 0, sort to the front and are
    // popped last without a delete.
    while (!deleted_.empty()) {
        if (const int at = position(deleted_.back())) {
            src.SetRecNo(at);
            src.Delete();
        }
        deleted_.pop_back();
    }
    for (auto it = inserted_.begin(); it != inserted_.end(); it = inserted_.erase(it)) {
        src.Append();
        writeRow(src, it->second.row, it->second.changed);
        // The memory row still carries its negative key, so later edits and deletions find the
        // source row through this entry.
        appliedKeys_[-it->first] = keyOf(src.activeRow());
    }
}

void TMemTableEh::SetSortOrder(const QString& value)
{
    const QString previous = sortOrder_;
    sortOrder_ = value;
    // While the table is closed the order is only stored; loadRows checks and applies it on
    // opening.
    if (!Active()) return;
    try {
        sortKeys();   // a bad order is refused before anything changes
    } catch (...) {
        sortOrder_ = previous;
        throw;
    }
    if (State() != TDataSetState::dsBrowse) Post();

    // Reload from the rows held here, all of them, keeping the held changes.
    struct Restore {
        // Its destructor runs even if Close or Open throws, so neither the row copy, the keepHeld_
        // flag nor the disabled controls outlast the call.
        TMemTableEh* t;
        bool filtered;
        ~Restore()
        {
            t->reordered_.reset();
            t->keepHeld_ = false;
            // An exception leaving a destructor during unwinding would end the program.
            try {
                if (filtered && t->Active()) t->SetFiltered(true);
            } catch (...) {
            }
            t->EnableControls();
        }
    } restore{this, Filtered()};
    DisableControls();
    // With the filter on, the rows it hides would be missing from the copy and lost in the reload.
    if (restore.filtered) SetFiltered(false);
    reordered_ = readVisibleRows(*this);
    // This must be set before Close, as unloadRows reads it.
    keepHeld_ = true;
    Close();
    Open();
}

std::vector<TMemTableEh::SortKey> TMemTableEh::sortKeys() const
{
    std::vector<SortKey> keys;
    for (const QString& part : sortOrder_.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(QLatin1Char(' '));
        // "name, day desc" gives name ascending and day descending; a second word other than asc
        // or desc, or a third word, is refused.
        const bool descending = words.size() == 2 && words[1].compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
        if (words.size() > 2 || (words.size() == 2 && !descending && words[1].compare(QLatin1String("asc"), Qt::CaseInsensitive) != 0))
            fail(QStringLiteral("Sort order not supported: %1").arg(sortOrder_));
        const auto def = std::find_if(fieldDefs_.begin(), fieldDefs_.end(),
                                      [&](const FieldDef& d) { return d.name.compare(words[0], Qt::CaseInsensitive) == 0; });
        if (def == fieldDefs_.end()) fail(QStringLiteral("Field '%1' not found").arg(words[0]));
        keys.push_back({sourceHidden_ + int(def - fieldDefs_.begin()), def->type, descending});
    }
    return keys;
}

void TMemTableEh::sortRows(std::vector<Row>& rows) const
{
    const std::vector<SortKey> keys = sortKeys();
    if (keys.empty()) return;

    // Each row's sort values worked out once: texts as collation keys, the
    // rest as numbers; NULL sorts first.
    QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const size_t n = rows.size();
    // For each key only one of the two tables is filled, indexed by key and then by row.
    std::vector<std::vector<double>> numbers(keys.size());
    std::vector<std::vector<std::optional<QCollatorSortKey>>> texts(keys.size());
    for (size_t k = 0; k < keys.size(); ++k) {
        const SortKey& key = keys[k];
        if (key.type == TFieldType::ftString) texts[k].reserve(n);
        else numbers[k].resize(n);
        for (size_t r = 0; r < n; ++r) {
            const Row& row = rows[r];
            if (key.type == TFieldType::ftString) {
                texts[k].push_back(row.isNull(key.cell) ? std::nullopt
                                                        : std::make_optional(collator.sortKey(cellAsString(key.type, row, key.cell))));
                continue;
            }
            // Minus infinity puts NULL before the numbers.
            double v = -std::numeric_limits<double>::infinity();
            if (!row.isNull(key.cell)) {
                try {
                    v = cellAsFloat(key.type, row, key.cell);
                } catch (const Exception&) {
                    v = std::numeric_limits<double>::max();   // text in a number column after the numbers
                }
            }
            numbers[k][r] = v;
        }
    }
    // Row indexes are sorted instead of rows, so each row is moved just once, at the end.
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        for (size_t k = 0; k < keys.size(); ++k) {
            int c;
            if (keys[k].type == TFieldType::ftString) {
                const auto& x = texts[k][a];
                const auto& y = texts[k][b];
                // Two NULLs are equal, and a NULL comes before any text.
                c = !x ? (y ? -1 : 0) : !y ? 1 : x->compare(*y);
            } else {
                const double x = numbers[k][a], y = numbers[k][b];
                c = x < y ? -1 : x > y ? 1 : 0;
            }
            // The first key that differs decides; descending reverses the result, which puts NULLs
            // last.
            if (c != 0) return keys[k].descending ? c > 0 : c < 0;
        }
        // Rows equal in all keys keep their previous order, thanks to the stable sort.
        return false;
    });
    std::vector<Row> sorted;
    sorted.reserve(n);
    for (size_t i : order) sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}
