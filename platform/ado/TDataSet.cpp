/*
 * Keeps a result's rows in rows_ and shows them through view_, a list of indexes into rows_ that
 * stays in ascending order; position_ in turn indexes view_. Opening takes the first rows from the
 * subclass, and any rest is appended once by takeRest, when it is reported or when an operation
 * cannot go on without it. Moves and filter changes first settle a pending edit through
 * CheckBrowseMode. An edit or insert lives in editRow_ until Post hands it to the subclass's store
 * hook and then puts it among the rows, so a hook that throws leaves rows_ and view_ as they were.
 */
#include "TDataSet.h"
#include "DataSetFilter.h"
#include "SysUtils.h"
#include <algorithm>

namespace {
// One builder per thread is reused for each row built here, so a row must be finished before the
// next is started.
RowBuilder& builder()
{
    thread_local RowBuilder b;
    return b;
}

// Builds a new row, taking the one changed cell from the value and copying the others. The cell
// number counts hidden cells: with one hidden key, field 2 is cell 3.
Row replaceCell(const Row& row, int cell, const CellValue& value)
{
    RowBuilder& b = builder();
    b.start(row.cellCount());
    for (int i = 0; i < row.cellCount(); ++i) {
        if (i == cell) value.appendTo(b);
        else b.addCell(row, i);
    }
    return b.finish();
}

// Exact, case-sensitive whole-value comparison, as the program's lookups expect.
bool fieldEquals(const TField& field, const QVariant& value)
{
    // A null value finds only null fields. In the cases below a null field matches nothing, so it
    // is not taken for 0, false or empty text.
    if (value.isNull()) return field.IsNull();
    try {
        switch (value.typeId()) {
        case QMetaType::Bool: return !field.IsNull() && field.AsBoolean() == value.toBool();
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float: return !field.IsNull() && field.AsFloat() == value.toDouble();
        default: return !field.IsNull() && field.AsString() == value.toString();
        }
    } catch (const Exception&) {
        return false;   // a text that is no number never equals a number
    }
}
}

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner) {}

// Sent even with controls disabled: a view must not keep a freed data set.
TDataSet::~TDataSet() { send(TDataChange::Destroyed); }

void TDataSet::fail(const QString& message) const
{
    throw Exception(Name().isEmpty() ? message : Name() + QStringLiteral(": ") + message);
}

void TDataSet::checkActive() const
{
    if (!Active()) fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

// Needs hiddenCells_ and fields_ set, as they give the cell count. The key cell is null too, so
// rowKeyOf gives 0 for such a row.
Row TDataSet::nullRow() const
{
    RowBuilder& b = builder();
    const int cells = hiddenCells_ + int(fields_.size());
    b.start(cells);
    for (int i = 0; i < cells; ++i) b.addNull();
    return b.finish();
}

void TDataSet::Open()
{
    if (Active()) return;
    std::vector<FieldDef> defs;
    std::vector<Row> rows;
    int hidden = 0;
    // Loads into locals, so a throw here leaves the old fields and rows untouched.
    loadRows(defs, rows, hidden);

    hiddenCells_ = hidden;
    rows_ = std::move(rows);
    fields_.clear();
    fieldIndex_.clear();
    for (int i = 0; i < int(defs.size()); ++i) {
        fields_.push_back(std::make_unique<TField>(this, i, hidden + i, defs[size_t(i)].name, defs[size_t(i)].type));
        // When two columns have exactly the same name, the later one replaces the earlier in this
        // index; both stay reachable by number.
        fieldIndex_.insert(defs[size_t(i)].name, i);
    }
    emptyRow_ = nullRow();
    ++openings_;
    // Must come before the try block: Close returns at once on an inactive data set and would then
    // clean up nothing.
    state_ = TDataSetState::dsBrowse;
    try {
        rebuildView();
        // No row of the first ones shown (a filter): whether there are any is in the rest.
        if (view_.empty()) takeRest(false);
    } catch (...) {
        Close();
        throw;
    }
    // The cursor is settled before any handler or view is told, since they may read the current
    // row straight away.
    position_ = view_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = view_.empty();
    fire(AfterOpen);
    notify(TDataChange::Reloaded);
    if (!view_.empty()) fire(AfterScroll);
}

void TDataSet::Close()
{
    if (!Active()) return;
    // An edit still open is dropped, not posted.
    if (state_ != TDataSetState::dsBrowse) Cancel();
    // Cleared before the handlers run, so one that asks for RecordCount gets 0 and does not start
    // a fetch.
    restPending_ = false;
    unloadRows();
    state_ = TDataSetState::dsInactive;
    fields_.clear();
    fieldIndex_.clear();
    rows_.clear();
    rows_.shrink_to_fit();
    view_.clear();
    view_.shrink_to_fit();
    position_ = -1;
    bof_ = eof_ = true;
    fire(AfterClose);
    notify(TDataChange::Reloaded);
}

TField* TDataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount()) fail(QStringLiteral("List index out of bounds (%1)").arg(index));
    return fields_[size_t(index)].get();
}

TField* TDataSet::FindField(const QString& name) const
{
    // The exact name is looked up first; only if that misses are the fields scanned without regard
    // to case, and then the first match wins.
    const auto it = fieldIndex_.constFind(name);
    if (it != fieldIndex_.constEnd()) return fields_[size_t(*it)].get();
    for (const auto& f : fields_)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0) return f.get();
    return nullptr;
}

TField* TDataSet::FieldByName(const QString& name) const
{
    TField* f = FindField(name);
    if (!f) fail(QStringLiteral("Field '%1' not found").arg(name));
    return f;
}

int TDataSet::RecordCount() const
{
    waitForRows();
    return int(view_.size());
}

// Waits for the rest only when no row is visible yet; one visible row already settles the answer.
bool TDataSet::IsEmpty() const { return view_.empty() && RecordCount() == 0; }

void TDataSet::waitForRows() const { const_cast<TDataSet*>(this)->takeRest(true); }

// Does nothing more if a call that needed the rows has already taken them.
void TDataSet::rowsArrived()
{
    RunHandler([this] { takeRest(true); });
}

void TDataSet::takeRest(bool tell)
{
    if (!restPending_) return;
    // Cleared before fetching, so a nested call that waits for rows returns at once and the rest
    // is appended only once.
    restPending_ = false;
    std::vector<Row> rest;
    try {
        fetchRest(rest);
    } catch (...) {
        // Rows that cannot all be read are not shown in part: as a failed Open.
        Close();
        throw;
    }
    // The new rows go after the old ones, so the indexes in view_ stay right. The vector may move
    // its rows as it grows, so a reference from activeRow or rowAt must not be kept across this.
    const size_t from = rows_.size();
    rows_.insert(rows_.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
    addToView(from);
    if (tell) send(TDataChange::RowsAdded);
}

int TDataSet::RecNo() const
{
    if (state_ == TDataSetState::dsInsert) return insertPosition_ + 1;
    return position_ + 1;
}

const Row& TDataSet::activeRow() const
{
    checkActive();
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) return editRow_;
    // With no current row the fields read nulls instead of failing.
    if (position_ < 0) return emptyRow_;
    return rows_[size_t(view_[size_t(position_)])];
}

const Row& TDataSet::rowAt(int recNo) const
{
    // While inserting at index 2, record 3 is the new row, and record 4 becomes index 3, then 2:
    // the stored row that was third before.
    int at = recNo - 1;
    if (state_ == TDataSetState::dsInsert) {
        if (at == insertPosition_) return editRow_;
        if (at > insertPosition_) --at;
    } else if (state_ == TDataSetState::dsEdit && at == position_) {
        return editRow_;
    }
    if (at < 0 || at >= int(view_.size())) return noRow_;
    return rows_[size_t(view_[size_t(at)])];
}

bool TDataSet::CheckBrowseMode()
{
    checkActive();
    // Views may write typed text during this call, which changes modified_, so the tests below
    // have to come after it.
    updateRecord();
    if (state_ == TDataSetState::dsBrowse) return false;
    if (!modified_) {
        Cancel();
        return false;
    }
    Post();
    return true;
}

// Also runs when Next or Prior meets the end and the cursor stays where it was.
void TDataSet::afterMove()
{
    fire(AfterScroll);
    notify(TDataChange::Scrolled);
}

void TDataSet::moveTo(int position)
{
    position_ = view_.empty() ? -1 : std::clamp(position, 0, int(view_.size()) - 1);
}

void TDataSet::First()
{
    CheckBrowseMode();
    moveTo(0);
    bof_ = true;
    eof_ = view_.empty();
    afterMove();
}

void TDataSet::Last()
{
    CheckBrowseMode();
    waitForRows();
    moveTo(int(view_.size()) - 1);
    eof_ = true;
    bof_ = view_.empty();
    afterMove();
}

void TDataSet::Next()
{
    CheckBrowseMode();
    // Waits only at the edge of the rows read so far, so stepping through the first rows does not
    // block.
    if (position_ + 1 >= int(view_.size())) waitForRows();
    if (position_ + 1 < int(view_.size())) {
        ++position_;
        bof_ = eof_ = false;
    } else {
        // Eof is set by trying to pass the last row, not by reaching it: with 3 rows, the third
        // Next after First sets it. A loop that runs until Eof therefore still handles the last
        // row.
        eof_ = true;
    }
    afterMove();
}

void TDataSet::Prior()
{
    CheckBrowseMode();
    if (position_ > 0) {
        --position_;
        bof_ = eof_ = false;
    } else {
        bof_ = true;
    }
    afterMove();
}

void TDataSet::SetRecNo(int value)
{
    CheckBrowseMode();
    if (value > int(view_.size())) waitForRows();
    // A number out of range is ignored without an event, though a pending edit has already been
    // posted or cancelled.
    if (value < 1 || value > int(view_.size())) return;
    position_ = value - 1;
    bof_ = eof_ = false;
    afterMove();
}

bool TDataSet::Locate(const QString& fields, const QVariant& values, TLocateOptions)
{
    CheckBrowseMode();
    std::vector<TField*> keys;
    for (const QString& name : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        keys.push_back(FieldByName(name.trimmed()));
    // A single field takes the value as it is; several need a list with one value for each, in the
    // same order.
    const QVariantList wanted = keys.size() == 1 ? QVariantList{values} : values.toList();
    if (wanted.size() != qsizetype(keys.size())) fail(QStringLiteral("Locate: %1 values for %2 fields").arg(wanted.size()).arg(keys.size()));

    const int start = position_;
    for (int p = 0;; ++p) {
        if (p == int(view_.size())) {   // not among the rows read so far
            // The scan moves position_ because the fields read through activeRow. It is put back
            // before waiting, since observers hear RowsAdded during the wait and must see the real
            // current row.
            position_ = start;
            waitForRows();
            if (p == int(view_.size())) break;
        }
        position_ = p;
        bool match = true;
        for (size_t k = 0; k < keys.size() && match; ++k) match = fieldEquals(*keys[k], wanted[qsizetype(k)]);
        if (match) {
            bof_ = eof_ = false;
            afterMove();
            return true;
        }
    }
    position_ = start;
    return false;
}

qint64 TDataSet::rowKey() const { return rowKeyOf(activeRow()); }

qint64 TDataSet::rowKeyOf(const Row& row) const
{
    // Gives 0 unless the first hidden cell holds an integer, so 0 means no key and locateKey never
    // searches for it.
    return hiddenCells_ > 0 && row.isValid() && row.kind(0) == CellKind::Integer ? row.integer(0) : 0;
}

bool TDataSet::locateKey(qint64 key)
{
    CheckBrowseMode();
    if (key == 0) return false;
    for (int p = 0;; ++p) {
        if (p == int(view_.size())) waitForRows();   // not among the rows read so far
        if (p == int(view_.size())) break;
        // Reads the rows directly, so unlike Locate the cursor stays put until a match is found.
        if (rowKeyOf(rows_[size_t(view_[size_t(p)])]) != key) continue;
        position_ = p;
        bof_ = eof_ = false;
        afterMove();
        return true;
    }
    return false;
}

void TDataSet::refreshRecord()
{
    checkActive();
    Cancel();
    if (position_ < 0 || view_.empty()) return;
    Row& row = rows_[size_t(view_[size_t(position_)])];
    // Rereads into a copy, so a failed read leaves the shown row whole. The filter is not applied
    // again: the row stays visible whatever it now holds.
    Row fresh = row;
    if (!rereadRow(fresh)) return;
    row = std::move(fresh);
    notify(TDataChange::Reloaded);
}

void TDataSet::SetFilter(const QString& value)
{
    parseFilter(value);   // a filter the data set cannot apply is refused at once
    filter_ = value;
    if (Active() && filtered_) {
        CheckBrowseMode();
        waitForRows();
        // Rebuilt from the first row, because the rows listed so far were chosen under the old
        // filter.
        rebuildView();
        notify(TDataChange::Reloaded);
        First();
    }
}

void TDataSet::SetFiltered(bool value)
{
    if (value == filtered_) return;
    filtered_ = value;
    if (Active()) {
        CheckBrowseMode();
        waitForRows();
        rebuildView();
        notify(TDataChange::Reloaded);
        First();
    }
}

void TDataSet::rebuildView()
{
    view_.clear();
    addToView(0);
}

// Appends the matching rows from fromRow on and leaves earlier entries alone. If 100 rows are held
// and 50 arrive, only indexes 100 to 149 are tested. A condition without a field lets each row
// through.
void TDataSet::addToView(size_t fromRow)
{
    const FilterCondition condition = filtered_ ? parseFilter(filter_) : FilterCondition();
    if (condition.field.isEmpty()) {
        view_.reserve(view_.size() + rows_.size() - fromRow);
        for (size_t i = fromRow; i < rows_.size(); ++i) view_.push_back(int(i));
    } else {
        const TField* field = FieldByName(condition.field);
        const int cell = hiddenCells_ + field->Index();
        for (size_t i = fromRow; i < rows_.size(); ++i)
            if (condition.matches(field->DataType(), rows_[i], cell)) view_.push_back(int(i));
    }
}

// The field number marks the change for the store hooks, while the cell number, which counts
// hidden cells, says where the value goes. Setting an equal value still counts as a change.
void TDataSet::setFieldValue(int field, int cell, const CellValue& value)
{
    checkActive();
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        fail(QStringLiteral("Dataset not in edit or insert mode"));
    editRow_ = replaceCell(editRow_, cell, value);
    changed_[size_t(field)] = true;
    modified_ = true;
    notify(TDataChange::RecordChanged);
}

void TDataSet::Edit()
{
    checkActive();
    if (state_ != TDataSetState::dsBrowse) return;
    // With no row to edit, this begins a new one instead.
    if (view_.empty()) {
        Append();
        return;
    }
    checkCanModify();
    editRow_ = activeRow();
    changed_.assign(fields_.size(), false);
    modified_ = false;
    state_ = TDataSetState::dsEdit;
    notify(TDataChange::StateChanged);
    fire(AfterEdit);
}

void TDataSet::startInsert(int position)
{
    CheckBrowseMode();
    // With all rows in, none can arrive behind an appended row while it is being typed.
    waitForRows();
    checkCanModify();
    editRow_ = nullRow();
    changed_.assign(fields_.size(), false);
    modified_ = false;
    insertPosition_ = position;
    state_ = TDataSetState::dsInsert;
    bof_ = eof_ = false;
    notify(TDataChange::StateChanged);
    fire(AfterInsert);
}

void TDataSet::Append()
{
    checkActive();
    waitForRows();
    startInsert(int(view_.size()));
}

// On an empty view position_ is -1, which becomes 0 here.
void TDataSet::Insert() { checkActive(); startInsert(std::max(position_, 0)); }

void TDataSet::Post()
{
    checkActive();
    if (state_ == TDataSetState::dsBrowse) return;
    updateRecord();
    fire(BeforePost);
    if (state_ == TDataSetState::dsEdit) {
        // A throw from either store hook leaves the data set in edit or insert state, so the user
        // can correct the row or cancel.
        if (modified_) storeEdited(editRow_, changed_);
        rows_[size_t(view_[size_t(position_)])] = std::move(editRow_);
    } else {
        storeInserted(editRow_, changed_);
        // The new row keeps its place among the rows, also for a later refilter.
        const int at = insertPosition_ < int(view_.size()) ? view_[size_t(insertPosition_)]
                       : view_.empty()                     ? int(rows_.size())
                                                           : view_.back() + 1;
        // With view_ {1, 3}, inserting at position 1 gives at = 3: the old entry 3 shifts to 4 and
        // view_ becomes {1, 3, 4}. Appending at position 2 gives at = 4 and the same list, with
        // the new row last.
        rows_.insert(rows_.begin() + at, std::move(editRow_));
        for (int& r : view_)
            if (r >= at) ++r;
        // The new row is shown without testing the filter; only the next rebuild may hide it.
        view_.insert(view_.begin() + insertPosition_, at);
        position_ = insertPosition_;
    }
    editRow_ = Row();
    modified_ = false;
    state_ = TDataSetState::dsBrowse;
    notify(TDataChange::StateChanged);
    notify(TDataChange::Reloaded);
    fire(AfterPost);
}

void TDataSet::Cancel()
{
    checkActive();
    if (state_ == TDataSetState::dsBrowse) return;
    const bool wasInsert = state_ == TDataSetState::dsInsert;
    editRow_ = Row();
    modified_ = false;
    state_ = TDataSetState::dsBrowse;
    // position_ was not touched by the insert, so the row current before it is current again.
    bof_ = eof_ = view_.empty();
    notify(TDataChange::StateChanged);
    // Dropping a new row changes how many rows are shown; dropping an edit does not.
    if (wasInsert) notify(TDataChange::Reloaded);
}

void TDataSet::Delete()
{
    checkActive();
    if (state_ == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    waitForRows();
    if (view_.empty()) fail(QStringLiteral("Cannot perform this operation on an empty dataset"));
    checkCanModify();
    // Text a view still holds for this row goes with it, not into the row after it.
    updateRecord();
    if (state_ == TDataSetState::dsEdit) Cancel();

    const int at = view_[size_t(position_)];
    // The store goes first: if it throws, the row stays in memory as well.
    storeDeleted(rows_[size_t(at)]);
    rows_.erase(rows_.begin() + at);
    view_.erase(view_.begin() + position_);
    // Indexes above the removed row close the gap: deleting index 3 from {1, 3, 4} leaves {1, 4},
    // then {1, 3}.
    for (int& r : view_)
        if (r > at) --r;
    moveTo(position_);   // the next row, or the new last
    bof_ = eof_ = view_.empty();
    fire(AfterDelete);
    notify(TDataChange::Reloaded);
    afterMove();
}

// By default nothing is stored, so changes live only in memory until the data set closes.
void TDataSet::storeInserted(Row&, const std::vector<bool>&) {}
void TDataSet::storeEdited(Row&, const std::vector<bool>&) {}
void TDataSet::storeDeleted(const Row&) {}

void TDataSet::EnableControls()
{
    // Calls nest: after two DisableControls only the second EnableControls sends Reloaded. A
    // surplus call is ignored.
    if (disableCount_ == 0) return;
    if (--disableCount_ == 0) notify(TDataChange::Reloaded);
}

int TDataSet::addObserver(std::function<void(TDataChange)> observer)
{
    observers_.emplace_back(nextObserverId_, std::move(observer));
    // Ids are not reused, so a stale id cannot remove a later observer.
    return nextObserverId_++;
}

void TDataSet::removeObserver(int id)
{
    std::erase_if(observers_, [id](const auto& o) { return o.first == id; });
}

void TDataSet::notify(TDataChange change)
{
    if (disableCount_ == 0) send(change);
}

void TDataSet::send(TDataChange change)
{
    // An observer may remove itself or another one (freeing it): one removed
    // meanwhile hears no more.
    const auto observers = observers_;
    // Walks a copy, as a callback may change the list; an observer added meanwhile first hears the
    // next change.
    for (const auto& o : observers)
        if (std::any_of(observers_.begin(), observers_.end(), [&](const auto& p) { return p.first == o.first; }))
            o.second(change);
}

void TDataSet::fire(const TDataSetNotifyEvent& event)
{
    if (event) event(this);
}
