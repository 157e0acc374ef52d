/*
 * Fills a combo box with the rows of a data set and turns a pick from it into a key value. items_
 * holds the texts shown and keys_ the keys; fillList fills both together, so an index into one
 * fits the other. Opening goes from the box through DropDown and back to the box. Closing goes
 * through listClosed, which queues the work of taking the key, moving the data set and calling
 * closedUp, while the picked index waits in picked_.
 */
#include "LookupComboBase.h"
#include "DataSetRows.h"
#include "TField.h"
#include <QComboBox>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

class LookupCombo : public QComboBox {
public:
    explicit LookupCombo(LookupComboBase* owner) : owner_(owner) {}
    // Opening by a click thus refreshes the list first; DropDown then uses openList, since calling
    // showPopup would come back here.
    void showPopup() override { owner_->DropDown(); }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (owner_) owner_->listClosed();
    }
    void openList() { QComboBox::showPopup(); }
    // The control is going: the box, freed after it, hides without telling it.
    void release() { owner_ = nullptr; }

private:
    LookupComboBase* owner_;
};

namespace {
bool sameKey(const QVariant& a, const QVariant& b)
{
    // A null key equals only another null; compared as text it would also match an empty string.
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    // The text comparison lets an integer 7 match the string "7".
    return a == b || a.toString() == b.toString();
}
}

LookupComboBase::LookupComboBase(TComponent* AOwner)
    : TWinControl(AOwner, new LookupCombo(this)), items_(new QStandardItemModel(widget_))
{
    QComboBox* box = combo();
    box->setModel(items_);
    auto* list = new QTableView;
    list->horizontalHeader()->hide();
    list->verticalHeader()->hide();
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setShowGrid(false);
    box->setView(list);
    // Qt emits activated for the user's choice only, so the setCurrentIndex in showKey does not
    // count as a pick.
    QObject::connect(box, &QComboBox::activated, receiver(), [this](int index) { picked(index); });
}

LookupComboBase::~LookupComboBase()
{
    if (auto* box = static_cast<LookupCombo*>(combo())) box->release();
}

QComboBox* LookupComboBase::combo() const { return static_cast<QComboBox*>(widget_.data()); }

QStringList LookupComboBase::listFields() const
{
    QStringList fields;
    for (const QString& f : listField_.split(QLatin1Char(';'), Qt::SkipEmptyParts)) fields << f.trimmed();
    if (fields.isEmpty() && !keyField_.isEmpty()) fields << keyField_;
    return fields;
}

void LookupComboBase::SetListFieldIndex(int value)
{
    listFieldIndex_ = std::max(value, 0);
    // With three columns a value of 5 shows column 2; with none yet, fillList applies the value
    // later.
    if (items_->columnCount() > 0) combo()->setModelColumn(std::min(listFieldIndex_, items_->columnCount() - 1));
}

// The list is read afresh from the data set whenever it is needed: the rows
// may have changed since.
void LookupComboBase::fillList()
{
    items_->clear();
    keys_.clear();
    TDataSet* ds = listSource_ ? listSource_->DataSet() : nullptr;
    const TField* key = ds && ds->Active() ? ds->FindField(keyField_) : nullptr;
    if (!key) return;
    std::vector<const TField*> shown;
    for (const QString& name : listFields())
        if (const TField* f = ds->FindField(name)) shown.push_back(f);
    if (shown.empty()) return;
    // Hidden cells precede the fields in a row: with one hidden cell, field 2 is in cell 3.
    const int hidden = ds->hiddenCellCount();
    items_->setColumnCount(int(shown.size()));
    for (int r = 1, count = visibleRowCount(*ds); r <= count; ++r) {
        const Row& row = ds->rowAt(r);
        QList<QStandardItem*> cells;
        for (const TField* f : shown) cells << new QStandardItem(cellAsString(f->DataType(), row, hidden + f->Index()));
        items_->appendRow(cells);
        keys_.push_back(cellAsVariant(key->DataType(), row, hidden + key->Index()));
    }
    combo()->setModelColumn(std::min(listFieldIndex_, items_->columnCount() - 1));
}

void LookupComboBase::showKey()
{
    int at = -1;
    // The first of duplicate keys wins; with no match, -1 leaves the box without a current entry.
    for (size_t i = 0; i < keys_.size() && at < 0; ++i)
        if (sameKey(keys_[i], keyValue_)) at = int(i);
    combo()->setCurrentIndex(at);
}

void LookupComboBase::SetKeyValue(const QVariant& value)
{
    keyValue_ = value;
    fillList();
    showKey();
}

QString LookupComboBase::Text() const { return combo()->currentText(); }

void LookupComboBase::DropDown()
{
    if (droppedDown_) return;
    fillList();
    showKey();
    droppedDown_ = true;
    // An index left over from before would count as a choice when this list closes without one.
    picked_ = -1;
    auto* list = static_cast<QTableView*>(combo()->view());
    list->resizeColumnsToContents();
    int width = 0;
    for (int c = 0; c < items_->columnCount(); ++c) width += list->columnWidth(c);
    list->setMinimumWidth(width + 4);
    static_cast<LookupCombo*>(combo())->openList();
}

void LookupComboBase::CloseUp() { combo()->hidePopup(); }

void LookupComboBase::picked(int index) { picked_ = index; }

void LookupComboBase::listClosed()
{
    if (!droppedDown_) return;
    droppedDown_ = false;
    // The list reports the entry chosen only after it has closed: finish then.
    QMetaObject::invokeMethod(
        receiver(),
        [this] {
            const int index = std::exchange(picked_, -1);
            // SetKeyValue may have refilled keys_ since the close, so the index is checked against
            // its present size.
            const bool chosen = index >= 0 && index < int(keys_.size());
            if (chosen) {
                keyValue_ = keys_[size_t(index)];
                showKey();
                TDataSet* ds = listSource_ ? listSource_->DataSet() : nullptr;
                if (ds) RunHandler([&] { ds->Locate(keyField_, keyValue_); });
            }
            closedUp(chosen);
        },
        Qt::QueuedConnection);
}
