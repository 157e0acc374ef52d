#pragma once
// The rows of a data set as they stood at one moment, in a data set of their own: an
// export's worker walks them while the seller goes on working with the original. The
// rows are shared with the original, not copied (Row.h), so a snapshot of a large list
// costs little.
#include "TDataSet.h"

class RowSnapshot : public TDataSet {
public:
    enum class Take { All, Current };
    // `source`'s rows in its order (its filter applied), or its current row alone; text
    // typed into a view of it is posted first, as a move of its cursor would. Waits for
    // rows still read behind. Opened, on its first row.
    explicit RowSnapshot(TDataSet* source, Take take = Take::All);

protected:
    void loadRows(std::vector<FieldDef>& fields, std::vector<Row>& rows, int& hiddenCells) override;

private:
    std::vector<FieldDef> takenFields_;
    std::vector<Row> takenRows_;
    int takenHidden_ = 0;
};
