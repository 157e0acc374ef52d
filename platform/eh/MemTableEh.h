#pragma once
// A data set held in memory, filled from its driver's data set (the source).
//
// Opening copies the source's visible rows, in the source's order, so record
// numbers match row for row; the source is opened first when it is closed, and
// an open source is read as it stands, without running its statement again. Rows
// the source still reads behind follow as they come (unless the rows are sorted,
// which needs them all at once).
// Posts and deletes go on to the source at once, or, with CachedUpdates, are
// held until ApplyUpdates (or dropped by Close). Rows are told apart by the
// source's row key, so changes reach the right source row even after the
// memory table was filtered or sorted.
#include "DataDriverEh.h"
#include "TDataSet.h"
#include <map>
#include <optional>
#include <vector>

class TMemTableEh : public TDataSet {
public:
    explicit TMemTableEh(TComponent* AOwner = nullptr);
    ~TMemTableEh() override;

    TDataSetDriverEh* DataDriver() const { return driver_; }
    void SetDataDriver(TDataSetDriverEh* value) { driver_ = value; }

    bool CachedUpdates() const { return cachedUpdates_; }
    void SetCachedUpdates(bool value) { cachedUpdates_ = value; }
    // Writes the held changes to the source: changed rows, deleted rows, then
    // new rows appended in the order they were made. A change that fails
    // raises; the changes written before it stay written and are no longer held.
    void ApplyUpdates();

    // "field", "field desc", several separated by ','. Sorts the rows in
    // memory, now and at every opening; with an empty order the next opening
    // keeps the source's order.
    QString SortOrder() const { return sortOrder_; }
    void SetSortOrder(const QString& value);

protected:
    void loadRows(std::vector<FieldDef>& fields, std::vector<Row>& rows, int& hiddenCells) override;
    void fetchRest(std::vector<Row>& rows) override;
    void unloadRows() override;
    void storeInserted(Row& row, const std::vector<bool>& changed) override;
    void storeEdited(Row& row, const std::vector<bool>& changed) override;
    void storeDeleted(const Row& row) override;
    // The source's key of the row: rows made here have one once they are applied.
    qint64 rowKeyOf(const Row& row) const override;

private:
    struct SortKey;
    struct HeldRow {
        Row row;
        std::vector<bool> changed;
    };

    TDataSet& source() const;
    TDataSet& openSource() const;
    qint64 keyOf(const Row& row) const;
    qint64 sourceKeyOf(qint64 key) const;
    int sourcePosition(TDataSet& src, const Row& row) const;
    void writeRow(TDataSet& src, const Row& row, const std::vector<bool>& changed) const;
    std::vector<SortKey> sortKeys() const;
    void sortRows(std::vector<Row>& rows) const;
    void clearHeld();
    void follow(TDataSet& src, int copied);
    void unfollow();

    TDataSetDriverEh* driver_ = nullptr;
    bool cachedUpdates_ = false;
    QString sortOrder_;

    std::vector<FieldDef> fieldDefs_;
    int sourceHidden_ = 0;                       // key cells copied from the source
    std::optional<std::vector<Row>> reordered_;  // rows to reload from when re-sorting

    // The source whose rest is awaited, and that rest once it came.
    TDataSet* following_ = nullptr;
    int followedOpening_ = 0;
    int followId_ = 0;
    std::optional<std::vector<Row>> rest_;

    // Held changes, by row key: rows made here carry negative keys until applied.
    std::map<qint64, HeldRow> inserted_;         // by serial, so in the order made
    std::map<qint64, HeldRow> modified_;         // by source key
    std::vector<qint64> deleted_;                // source keys
    std::map<qint64, qint64> appliedKeys_;       // negative key -> source key once applied
    qint64 serial_ = 0;
    bool unkeyedChanges_ = false;
    bool keepHeld_ = false;
};
