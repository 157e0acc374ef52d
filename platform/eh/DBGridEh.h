#pragma once
// The data grid: a table view over a data source's data set, one row per record
// and one column per TColumnEh. The view asks only for the rows it shows, so a
// grid over 100,000 rows opens and scrolls at once. The grid's current row is
// the data set's current record, both ways.
#include "Controls.h"
#include "DB.h"
#include "ImgList.h"
#include <QImage>
#include <memory>
#include <vector>

class QKeyEvent;
class QModelIndex;
class QTableView;
class TDBGridEh;
class GridModel;
class GridView;

enum TSortMarkerEh { smNoneEh, smDownEh, smUpEh };

class TColumnTitleEh {
public:
    QString Caption() const { return caption_; }
    void SetCaption(const QString& value);
    TSortMarkerEh SortMarker() const { return sortMarker_; }
    void SetSortMarker(TSortMarkerEh value);

private:
    friend class TColumnEh;
    explicit TColumnTitleEh(class TColumnEh* column) : column_(column) {}
    TColumnEh* column_;
    QString caption_;
    TSortMarkerEh sortMarker_ = smNoneEh;
};

// The button at the right of a column's current cell.
class TEditButtonEh {
public:
    TNotifyEvent OnClick;
};

class TEditButtonsEh {
public:
    // The button's width at the cell's right edge, where the text does not reach.
    static constexpr int ButtonWidth = 16;

    explicit TEditButtonsEh(class TColumnEh* column) : column_(column) {}
    int Count() const { return int(buttons_.size()); }
    TEditButtonEh* Add();
    TEditButtonEh* Items(int index) const { return buttons_.at(size_t(index)).get(); }
    TEditButtonEh* operator[](int index) const { return Items(index); }

private:
    TColumnEh* column_;
    std::vector<std::unique_ptr<TEditButtonEh>> buttons_;
};

// A column shows one field: as text, as a tick for a Yes/No field, or as the
// picture of its image list at the field's value.
class TColumnEh : public TObject {
public:
    explicit TColumnEh(TDBGridEh* grid);
    ~TColumnEh() override;

    TDBGridEh* Grid() const { return grid_; }
    int Index() const;
    QString FieldName() const { return fieldName_; }
    void SetFieldName(const QString& value);
    // The bound field of the grid's data set, or null.
    TField* Field() const;
    TColumnTitleEh* Title() { return &title_; }
    int Width() const;
    void SetWidth(int value);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }
    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    TImageList* ImageList() const { return imageList_; }
    void SetImageList(TImageList* value);
    // On an image column a double click steps the value to the next picture.
    bool DblClickNextVal() const { return dblClickNextVal_; }
    void SetDblClickNextVal(bool value) { dblClickNextVal_ = value; }
    TEditButtonsEh* EditButtons() { return &editButtons_; }
    // A cell whose text is the same as the one above it is shown blank, so that rows
    // of one value read as a group.
    bool HideDuplicates() const { return hideDuplicates_; }
    void SetHideDuplicates(bool value) { hideDuplicates_ = value; }

    bool isCheckBox() const;   // bound to a Yes/No field and shown as a tick
    bool isImage() const { return imageList_ != nullptr; }

private:
    friend class TDBGridEh;
    friend class TColumnTitleEh;
    TDBGridEh* grid_;
    QString fieldName_;
    TColumnTitleEh title_;
    int width_ = 64;
    bool readOnly_ = false;
    bool visible_ = true;
    TImageList* imageList_ = nullptr;
    bool dblClickNextVal_ = false;
    bool hideDuplicates_ = false;
    TEditButtonsEh editButtons_;
};

class TDBGridColumnsEh {
public:
    explicit TDBGridColumnsEh(TDBGridEh* grid) : grid_(grid) {}
    int Count() const { return int(columns_.size()); }
    TColumnEh* Add();
    TColumnEh* Insert(int index);
    void Delete(int index);
    void Clear();
    TColumnEh* Items(int index) const { return columns_.at(size_t(index)).get(); }
    TColumnEh* operator[](int index) const { return Items(index); }
    int IndexOf(const TColumnEh* column) const;

private:
    TDBGridEh* grid_;
    std::vector<std::unique_ptr<TColumnEh>> columns_;
};

enum TGridDrawStateFlag { gdSelected = 1, gdFocused = 2 };
using TGridDrawState = int;

// What a cell-drawing handler may change before the cell is painted.
struct TCellPaintEh {
    int RecNo = 0;           // the record the cell shows
    QString Text;            // the cell's text as the grid would show it
    TColor BrushColor = clWindow;
    TColor FontColor = clWindowText;
    QImage Picture;          // when set, drawn stretched over the whole cell
};

using TDrawColumnCellEvent = std::function<void(TObject* Sender, const TRect& Rect, int DataCol, TColumnEh* Column,
                                                TGridDrawState State, TCellPaintEh& Paint)>;
using TColumnEvent = std::function<void(TColumnEh* Column)>;

enum TDBGridEhOption {
    dghAutoFitRowHeight = 1,       // a reload fits each row to its text
    dghEnterMovesToNextCell = 2,   // Enter commits and goes to the next cell
};

class TDBGridEh : public TWinControl {
public:
    explicit TDBGridEh(TComponent* AOwner);
    ~TDBGridEh() override;

    TDataSource* DataSource() const { return dataSource_; }
    void SetDataSource(TDataSource* value);
    TDataSet* dataSet() const { return dataSource_ ? dataSource_->DataSet() : nullptr; }

    TDBGridColumnsEh* Columns() { return &columns_; }
    int SelectedIndex() const;
    void SetSelectedIndex(int value);

    int FrozenCols() const { return frozenCols_; }
    void SetFrozenCols(int value);
    int RowHeight() const;
    void SetRowHeight(int value);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    TColor EvenRowColor() const { return evenRowColor_; }
    void SetEvenRowColor(TColor value);
    TColor OddRowColor() const { return oddRowColor_; }
    void SetOddRowColor(TColor value);
    TColor FixedColor() const { return fixedColor_; }
    void SetFixedColor(TColor value);
    bool OptionEh(TDBGridEhOption option) const { return optionsEh_ & option; }
    void SetOptionEh(TDBGridEhOption option, bool on);

    // The cell shows its tick or text; the handler runs before the grid's own
    // reaction (a tick column flips after it).
    TColumnEvent OnCellClick;
    TColumnEvent OnTitleClick;
    TNotifyEvent OnColEnter;
    TNotifyEvent OnColExit;
    TDrawColumnCellEvent OnDrawColumnCell;

    QTableView* view() const;

protected:
    bool widgetEvent(QObject* watched, QEvent* event) override;

private:
    friend class GridModel;
    friend class GridView;
    friend class GridDelegate;
    friend class TColumnEh;
    friend class TColumnTitleEh;
    friend class TDBGridColumnsEh;
    friend class TEditButtonsEh;

    void dataChanged(TDataChange change);
    void columnsChanged();
    void columnChanged(const TColumnEh* column);
    void applyLayout();
    void showCurrentRecord();
    void currentCellChanged(int row, int column, int previousRow, int previousColumn);
    void cellClicked(QTableView* from, const QModelIndex& index);
    void cellDoubleClicked(int row, int column);
    void titleClicked(int column);
    bool gridKey(int key);
    bool editorKey(QKeyEvent* event);
    void enterPressed();
    void moveToNextCell();
    bool canEdit(const TColumnEh* column) const;
    int currentRow() const;
    void editorOpened(QWidget* editor);

    GridView* gridView() const;
    std::unique_ptr<GridModel> model_;
    TDBGridColumnsEh columns_;
    TDataSource* dataSource_ = nullptr;
    int listenerId_ = 0;
    int frozenCols_ = 0;
    bool readOnly_ = false;
    TColor evenRowColor_ = clWindow;
    TColor oddRowColor_ = clWindow;
    TColor fixedColor_ = clBtnFace;
    int optionsEh_ = 0;
    bool scrollPending_ = false;
    int syncing_ = 0;   // the view follows the data set: its moves are not the user's
    QPoint pressPos_;   // where the last click on a cell was, in the view's coordinates
};
