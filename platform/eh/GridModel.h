#pragma once
// The grid's table model: one row per visible record of the data set (plus the
// row being inserted), one column per grid column. Rows are read in place, only
// when the view asks for them; rows the data set still reads behind join at the
// end as they come.
#include "TDataSet.h"
#include <QAbstractTableModel>

class TColumnEh;
class TDBGridEh;

class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(TDBGridEh* grid);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The data set's rows changed in number or shape: the view starts over.
    void reset();
    // The same number of rows, any of them changed.
    void refresh();
    // Only the current record changed.
    void refreshRow(int row);
    // Rows read behind came after the last one.
    void rowsAdded();
    // The data set would now show a different number of rows than the view has.
    bool rowCountChanged() const { return dataSetRows() != rows_; }

    QString cellText(int row, const TColumnEh* column) const;
    // The field's value as a number (image columns), -1 when it is none.
    int cellNumber(int row, const TColumnEh* column) const;
    bool cellChecked(int row, const TColumnEh* column) const;

private:
    int dataSetRows() const;
    const Row* rowAt(int row) const;
    int cellOf(const TColumnEh* column, TFieldType& type) const;

    TDBGridEh* grid_;
    int rows_ = 0;   // as the view knows them
};
