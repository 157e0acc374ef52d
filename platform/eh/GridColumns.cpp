/*
 * Holds the grid's columns and their settings, and tells the grid of changes: columnsChanged when
 * columns come or go, columnChanged when one column's setting alters. Setters store the value
 * before notifying, so whatever is read back during the call is already new.
 */
#include "DBGridEh.h"
#include "TField.h"

void TColumnTitleEh::SetCaption(const QString& value)
{
    caption_ = value;
    column_->grid_->columnChanged(column_);
}

void TColumnTitleEh::SetSortMarker(TSortMarkerEh value)
{
    sortMarker_ = value;
    column_->grid_->columnChanged(column_);
}

TEditButtonEh* TEditButtonsEh::Add()
{
    buttons_.push_back(std::make_unique<TEditButtonEh>());
    column_->Grid()->columnChanged(column_);
    return buttons_.back().get();
}

TColumnEh::TColumnEh(TDBGridEh* grid) : grid_(grid), title_(this), editButtons_(this) {}

TColumnEh::~TColumnEh() = default;

int TColumnEh::Index() const { return grid_->columns_.IndexOf(this); }

void TColumnEh::SetFieldName(const QString& value)
{
    fieldName_ = value;
    grid_->columnChanged(this);
}

// Looked up by name on every call and not kept, so switching or closing the data set leaves no old
// pointer here.
TField* TColumnEh::Field() const
{
    const TDataSet* ds = grid_->dataSet();
    return ds && ds->Active() && !fieldName_.isEmpty() ? ds->FindField(fieldName_) : nullptr;
}

bool TColumnEh::isCheckBox() const
{
    const TField* field = Field();
    return !imageList_ && field && field->DataType() == TFieldType::ftBoolean;
}

int TColumnEh::Width() const { return width_; }

void TColumnEh::SetWidth(int value)
{
    width_ = std::max(value, 0);
    grid_->columnChanged(this);
}

void TColumnEh::SetVisible(bool value)
{
    visible_ = value;
    grid_->columnChanged(this);
}

void TColumnEh::SetImageList(TImageList* value)
{
    imageList_ = value;
    grid_->columnChanged(this);
}

TColumnEh* TDBGridColumnsEh::Add() { return Insert(Count()); }

TColumnEh* TDBGridColumnsEh::Insert(int index)
{
    // With 3 columns, -1 becomes 0 and 9 becomes 3.
    index = std::clamp(index, 0, Count());
    columns_.insert(columns_.begin() + index, std::make_unique<TColumnEh>(grid_));
    grid_->columnsChanged();
    // Later inserts don't invalidate this pointer, since the vector moves the owning pointers and
    // not the columns; Delete and Clear do end its life.
    return columns_[size_t(index)].get();
}

void TDBGridColumnsEh::Delete(int index)
{
    if (index < 0 || index >= Count()) return;
    columns_.erase(columns_.begin() + index);
    grid_->columnsChanged();
}

void TDBGridColumnsEh::Clear()
{
    columns_.clear();
    grid_->columnsChanged();
}

int TDBGridColumnsEh::IndexOf(const TColumnEh* column) const
{
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].get() == column) return int(i);
    return -1;
}
