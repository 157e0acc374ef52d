#pragma once
// The Qt side of the grid: the table view, its title row with sort marks, the
// cell painter, and the overlay that keeps the first columns in place while
// the rest scroll sideways.
#include <QHeaderView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

class TDBGridEh;

class GridHeader : public QHeaderView {
public:
    GridHeader(TDBGridEh* grid, QWidget* parent);

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;

private:
    TDBGridEh* grid_;
};

class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(TDBGridEh* grid, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    bool eventFilter(QObject* object, QEvent* event) override;
    // Where a column's edit button lies in a cell.
    static QRect editButtonRect(const QRect& cell);

private:
    TDBGridEh* grid_;
};

class GridView : public QTableView {
public:
    explicit GridView(TDBGridEh* grid);

    // The grid is going: nothing reaches it any more.
    void detach() { grid_ = nullptr; }
    void setFrozenColumns(int count);
    QTableView* frozenView() const { return frozen_; }
    // The open cell editor, if any; committing writes its text to the record.
    QWidget* editor() const { return editor_; }
    void editorOpened(QWidget* editor) { editor_ = editor; }
    void commitEditor();
    void openEditor() { QTableView::edit(currentIndex()); }
    // True while a key that opened an editor is handed on to it: the grid's
    // handlers have had it already.
    bool handingKeyOn() const { return handingKeyOn_; }
    // Fits the rows in sight to their text, as they come into sight.
    void setFitRows(bool on);
    // Sections sizes and hidden columns copied to the overlay.
    void syncFrozen();

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    void placeFrozen();
    void fitVisibleRows();

    TDBGridEh* grid_;
    QTableView* frozen_;
    int frozenCount_ = 0;
    QPointer<QWidget> editor_;
    bool handingKeyOn_ = false;
    bool fitRows_ = false;
    std::vector<bool> fitted_;
};
