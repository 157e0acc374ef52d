// Workbook sheets as sources of the mapped import: row 1 the header, each row below
// a source row, cells as the sheet shows them.
#include "AutoMap.h"
#include "SourceTable.h"
#include "WorkbookReader.h"

namespace {

class WorkbookTable : public SourceTable {
public:
    WorkbookTable(const QString& path, const std::function<bool()>& cancelled) : book_(path, cancelled)
    {
        for (int c = 1;; ++c) {
            const QString text = book_.cellText(1, c);
            if (text.isEmpty()) break;
            header_.append(text);
        }
    }
    QStringList header() const override { return header_; }
    // A sheet is never told to be Pinduoduo's; a 京东价 column is found by the mapping.
    QString channel() const override { return QString::fromLatin1(channelOthers); }
    bool nextRow(QStringList& cells) override
    {
        if (row_ >= book_.rowCount()) return false;
        ++row_;
        cells.clear();
        for (int c = 1; c <= header_.size(); ++c) cells.append(book_.cellText(row_, c));
        return true;
    }
    int percentRead() const override { return book_.rowCount() == 0 ? 100 : row_ * 100 / book_.rowCount(); }

private:
    WorkbookReader book_;
    QStringList header_;
    int row_ = 1;
};

} // namespace

std::unique_ptr<SourceTable> openWorkbookTable(const QString& path, const std::function<bool()>& cancelled)
{
    try {
        return std::make_unique<WorkbookTable>(path, cancelled);
    } catch (const WorkbookCancelled&) {
        return nullptr;
    }
}
