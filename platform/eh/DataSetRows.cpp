#include "DataSetRows.h"
#include <algorithm>
#include <utility>

namespace {
int walks = 0;

// Holds a data set's cursor, Bof/Eof and AfterScroll while a reader walks it, and
// puts them back however the walk ends.
class CursorKeeper {
public:
    explicit CursorKeeper(TDataSet& dataSet)
        : ds_(dataSet), recNo_(dataSet.RecNo()), bof_(dataSet.Bof()), eof_(dataSet.Eof()),
          afterScroll_(std::exchange(dataSet.AfterScroll, {}))
    {
        ++walks;
        ds_.DisableControls();
    }

    ~CursorKeeper()
    {
        try {
            const int count = ds_.RecordCount();
            if (recNo_ >= 1 && recNo_ <= count) ds_.SetRecNo(recNo_);
            // Eof only ever stands on the last row and Bof on the first.
            if (eof_ && count > 0) ds_.Next();
            else if (bof_ && count > 0) ds_.Prior();
        } catch (...) {
        }
        ds_.AfterScroll = std::move(afterScroll_);
        ds_.EnableControls();
        --walks;
    }

private:
    TDataSet& ds_;
    int recNo_;
    bool bof_, eof_;
    TDataSetNotifyEvent afterScroll_;
};

constexpr int kCachedRows = 4096;
constexpr int kReadBefore = 16;
constexpr int kReadAfter = 80;
}

bool rowReadInProgress() { return walks > 0; }

void readRows(TDataSet& dataSet, int first, int last, const std::function<void(int recNo, const Row& row)>& take)
{
    if (dataSet.State() != TDataSetState::dsBrowse) return;
    first = std::max(first, 1);
    last = std::min(last, dataSet.RecordCount());
    if (first > last) return;
    CursorKeeper keeper(dataSet);
    dataSet.SetRecNo(first);
    for (int r = first; r <= last; ++r) {
        take(r, dataSet.activeRow());
        if (r < last) dataSet.Next();
    }
}

std::vector<Row> readVisibleRows(TDataSet& dataSet)
{
    std::vector<Row> rows;
    rows.reserve(size_t(std::max(dataSet.RecordCount(), 0)));
    readRows(dataSet, 1, dataSet.RecordCount(), [&](int, const Row& row) { rows.push_back(row); });
    return rows;
}

int hiddenCellCount(const TDataSet& dataSet)
{
    if (!dataSet.Active()) return 0;
    const Row& row = dataSet.activeRow();
    return row.isValid() ? row.cellCount() - dataSet.FieldCount() : 0;
}

const Row& RowCache::row(TDataSet& dataSet, int position)
{
    const TDataSetState state = dataSet.State();
    if (state == TDataSetState::dsInactive) return none_;
    int recNo = position;
    if (state == TDataSetState::dsInsert) {
        const int at = dataSet.RecNo();
        if (position == at) return dataSet.activeRow();
        if (position > at) --recNo;
    } else if (state == TDataSetState::dsEdit && position == dataSet.RecNo()) {
        return dataSet.activeRow();
    }
    auto it = rows_.find(recNo);
    if (it != rows_.end()) return it->second;
    if (rows_.size() > size_t(kCachedRows)) rows_.clear();
    readRows(dataSet, recNo - kReadBefore, recNo + kReadAfter, [this](int r, const Row& row) { rows_.emplace(r, row); });
    it = rows_.find(recNo);
    return it != rows_.end() ? it->second : none_;
}
