#pragma once
// The client-side data set: all rows of a result held in memory, a cursor over
// them (the first rows at once when a subclass reads the rest behind: everything
// that needs rows not read yet waits for them), typed fields, a client-side filter, editing with write-back hooks, the
// framework's events and a change notification for data-aware views.
#include "Row.h"
#include "TField.h"
#include "TObject.h"
#include <QHash>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// Locate options: the program only ever passes the empty set (exact,
// case-sensitive whole-value match).
struct TLocateOptions {};

using TDataSetNotifyEvent = std::function<void(TDataSet* DataSet)>;

// What a data-aware view hears about.
enum class TDataChange {
    Reloaded,       // opened, closed, refiltered, rows added or deleted
    Scrolled,       // the current row moved
    RecordChanged,  // a field of the current row was set
    StateChanged,   // edit or insert began or ended
    UpdateRecord,   // write what you hold unwritten (a cell being typed in) into the current row
    RowsAdded,      // the rest of the rows, read behind, came after the last one; nothing else changed
    Destroyed       // the data set is being freed: let go of it
};

class TDataSet : public TComponent {
public:
    explicit TDataSet(TComponent* AOwner = nullptr);
    ~TDataSet() override;

    void Open();
    void Close();
    bool Active() const { return state_ != TDataSetState::dsInactive; }
    void SetActive(bool value) { value ? Open() : Close(); }
    TDataSetState State() const { return state_; }

    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    int RecNo() const;             // 1-based; 0 on an empty data set
    void SetRecNo(int value);      // moves to that row (within 1..RecordCount)
    int RecordCount() const;   // waits for rows still being read behind
    bool IsEmpty() const;
    // The rows read so far: RecordCount() without waiting for the rest.
    int loadedRecordCount() const { return int(view_.size()); }
    // Waits for the rows still being read behind, if any (observers hear RowsAdded).
    void waitForRows() const;
    bool readingBehind() const { return restPending_; }
    // How many times the data set was opened: tells one opening's rows from the next's.
    int openings() const { return openings_; }

    int FieldCount() const { return int(fields_.size()); }
    TField* Fields(int index) const;
    TField* FieldByName(const QString& name) const;   // raises when missing
    TField* FindField(const QString& name) const;     // nullptr when missing

    // Moves to the first row whose fields equal the values, exactly and case-
    // sensitively; `fields` may name several fields separated by ';', with a
    // QVariantList of values. Stays put and returns false when nothing matches.
    bool Locate(const QString& fields, const QVariant& values, TLocateOptions options = {});
    // The current row's key (a table's rowid), which no change of its fields alters; 0
    // when the rows carry none, and for a row not stored yet.
    qint64 rowKey() const;
    // Moves to the row with that key; stays put and returns false when none has it.
    bool locateKey(qint64 key);
    // Reads the current row again from where its rows came from: after a transaction
    // was rolled back, the row shows what the file holds, not what was posted inside
    // it. An edit under way is dropped; a row the file no longer holds, or rows that
    // are not a table's, stay as they are.
    void refreshRecord();

    // Client-side filter: "field='text'" or "field=number".
    QString Filter() const { return filter_; }
    void SetFilter(const QString& value);
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool value);

    void Edit();
    void Append();
    void Insert();
    void Post();
    void Cancel();
    void Delete();
    bool Modified() const { return modified_; }
    // Has the views write what they hold unwritten into the current row, then posts
    // the row when it was changed and cancels an untouched edit. True when a row was
    // posted. Every move, post, insert, delete and filter change does this first, so
    // text typed into a view lands in the row it was typed in.
    bool CheckBrowseMode();

    void DisableControls() { ++disableCount_; }
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    // The events run inside the call that causes them, and an exception they
    // raise reaches that call's caller (whose own handler runs through
    // RunHandler): an exception in BeforePost leaves the row unposted.
    TDataSetNotifyEvent AfterOpen, AfterClose, AfterScroll, BeforePost, AfterPost, AfterInsert, AfterEdit,
        AfterDelete;

    // Views register here; a call while controls are disabled is dropped, and
    // re-enabling sends one Reloaded. UpdateRecord comes all the same: a view with
    // disabled controls may still hold typed text. Destroyed always comes, last, from
    // the data set's destructor: only this base part is left then.
    int addObserver(std::function<void(TDataChange)> observer);
    void removeObserver(int id);

    // The row the fields read: the edit buffer while editing, else the current row.
    const Row& activeRow() const;
    // The row shown at a 1-based position, read in place without moving the
    // cursor: the edit buffer for the row being edited; while inserting, the
    // new row at its position and the rows after it one place further down
    // (so positions run to RecordCount() + 1). An invalid Row outside them.
    const Row& rowAt(int recNo) const;
    // The cells of the data set's own (a key) before the fields in every row.
    int hiddenCellCount() const { return hiddenCells_; }
    void setFieldValue(int field, int cell, const CellValue& value);

protected:
    struct FieldDef {
        QString name;
        TFieldType type = TFieldType::ftString;
    };
    // Fills the columns and rows; each row holds `hiddenCells` cells of the
    // subclass's own (a key) before one cell per field.
    virtual void loadRows(std::vector<FieldDef>& fields, std::vector<Row>& rows, int& hiddenCells) = 0;
    // Said from loadRows when it gave only the first rows: fetchRest then gives the
    // rest, waiting for it, and the subclass calls rowsArrived() once it has come.
    void restFollows() { restPending_ = true; }
    virtual void fetchRest(std::vector<Row>&) {}
    void rowsArrived();
    // Ends the rows' reading (a read behind included) when the data set closes.
    virtual void unloadRows() {}
    // Write-back: raise to refuse; a store may complete the row (keys, defaults).
    virtual void checkCanModify() const {}
    virtual void storeInserted(Row& row, const std::vector<bool>& changed);
    virtual void storeEdited(Row& row, const std::vector<bool>& changed);
    virtual void storeDeleted(const Row& row);
    // The stored row `row` as it stands now, into `row`; false when it cannot be read.
    virtual bool rereadRow(Row&) const { return false; }

    int hiddenCells() const { return hiddenCells_; }
    // The key of a row as rowKey() gives it.
    virtual qint64 rowKeyOf(const Row& row) const;
    [[noreturn]] void fail(const QString& message) const;

private:
    void checkActive() const;
    void updateRecord() { send(TDataChange::UpdateRecord); }
    void moveTo(int position);   // within the visible rows
    void afterMove();
    void rebuildView();
    void addToView(size_t fromRow);
    void takeRest(bool tell);
    void startInsert(int position);
    Row nullRow() const;
    void notify(TDataChange change);
    void send(TDataChange change);
    void fire(const TDataSetNotifyEvent& event);

    TDataSetState state_ = TDataSetState::dsInactive;
    std::vector<std::unique_ptr<TField>> fields_;
    QHash<QString, int> fieldIndex_;
    std::vector<Row> rows_;
    std::vector<int> view_;      // visible rows, in order, as indexes into rows_
    int position_ = -1;          // in view_
    bool bof_ = true;
    bool eof_ = true;
    int hiddenCells_ = 0;
    bool restPending_ = false;   // the subclass has more rows to give
    int openings_ = 0;
    Row emptyRow_;
    const Row noRow_;

    Row editRow_;
    std::vector<bool> changed_;
    bool modified_ = false;
    int insertPosition_ = -1;

    QString filter_;
    bool filtered_ = false;
    QVariant filterValue_;

    int disableCount_ = 0;
    int nextObserverId_ = 1;
    std::vector<std::pair<int, std::function<void(TDataChange)>>> observers_;
};
