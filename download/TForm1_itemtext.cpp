// The goods box's item-text options, the variant filter words, and its save "保存",
// which stores the goods and describes the listed orders again.
#include "ADODB.h"
#include "DatabaseTrouble.h"
#include "ItemTextSettings.h"
#include "MakeControls.h"
#include "Merge.h"
#include "SettingsFile.h"
#include "SqlStatement.h"
#include "TForm1.h"
#include "TForm10.h"
#include "TForm14.h"
#include "TimeBase.h"
#include <QCoreApplication>
#include <QHash>
#include <algorithm>
#include <limits>

void TForm1::createItemTextControls()
{
    makeLabel(this, TabSheet2, QStringLiteral("快递单内件信息格式："), 340, 118);
    makeLabel(this, TabSheet2, QStringLiteral("规格属性过滤词："), 660, 118);
    Edit15 = makeControl<TEdit>(this, TabSheet2, "Edit15", 660, 254, 96, 24);
    SpeedButton27 = makeControl<TSpeedButton>(this, TabSheet2, "SpeedButton27", 760, 254, 48, 24);
    SpeedButton27->SetCaption(QStringLiteral("添加"));
    SpeedButton28 = makeControl<TSpeedButton>(this, TabSheet2, "SpeedButton28", 812, 254, 48, 24);
    SpeedButton28->SetCaption(QStringLiteral("删除"));
    SpeedButton27->OnClick = [this](TObject* s) { SpeedButton27Click(s); };
    SpeedButton28->OnClick = [this](TObject* s) { SpeedButton28Click(s); };
    ListBox2->OnClick = [this](TObject* s) { ListBox2Click(s); };
}

// ---------------- Options and their interlocks ----------------

namespace {
bool titleWithEtcChosen(const TForm1* f) { return f->ComboBox12->ItemIndex() == 2; }

// A part besides the title makes no sense with 品名加等, which prints the title alone:
// ticking one goes back to line breaks.
void partTicked(TForm1* f, TCheckBox* box)
{
    itemFormatChanged = 1;
    if (box->Checked() && titleWithEtcChosen(f) && f->CheckBox45->Checked()) f->ComboBox12->SetItemIndex(0);
}
}

void TForm1::CheckBox41Click(TObject*) { partTicked(this, CheckBox41); }
void TForm1::CheckBox42Click(TObject*) { partTicked(this, CheckBox42); }
void TForm1::CheckBox43Click(TObject*) { partTicked(this, CheckBox43); }
void TForm1::CheckBox44Click(TObject*) { itemFormatChanged = 1; }
void TForm1::CheckBox84Click(TObject*) { itemFormatChanged = 1; }

void TForm1::CheckBox45Click(TObject*)
{
    itemFormatChanged = 1;
    if (!CheckBox45->Checked() || !titleWithEtcChosen(this)) return;
    CheckBox40->SetChecked(true);
    for (TCheckBox* box : {CheckBox41, CheckBox42, CheckBox43}) box->SetChecked(false);
}

// ---------------- Filter words ----------------

void TForm1::SpeedButton27Click(TObject*)
{
    filterWordsChanged = 1;
    Edit15->SetText(Edit15->Text().replace(QStringLiteral("："), QStringLiteral(":")));
    ListBox2->Items()->Add(Edit15->Text());
}

void TForm1::SpeedButton28Click(TObject*)
{
    filterWordsChanged = 1;
    itemFormatChanged = 1;
    if (ListBox2->ItemIndex() >= 0) ListBox2->Items()->Delete(ListBox2->ItemIndex());
}

void TForm1::ListBox2Click(TObject*)
{
    if (ListBox2->ItemIndex() >= 0) Edit15->SetText(ListBox2->Items()->Strings(ListBox2->ItemIndex()));
}

// ---------------- The save ----------------

void TForm1::saveGoods()
{
    // A list whose listing met a held or damaged archive stays closed until this save
    // opens it; the seller is told as the listing told, and nothing after it runs.
    if (!MemTableEh2->Active() && !onProgramDatabases([this] { MemTableEh2->Open(); })) throw EAbort();
    writeGoodsBack();
    // A row never stored by a download or a save was added here: it becomes a row
    // added by hand, on sale and listed. The table's defaults (type and modi 0) would
    // otherwise hide it from every listing.
    eachGoodsRow([this] {
        TField* modified = MemTableEh2->FieldByName(QStringLiteral("modified"));
        if (!modified->IsNull()) return;
        MemTableEh2->Edit();
        TField* type = MemTableEh2->FieldByName(QStringLiteral("type"));
        TField* listed = MemTableEh2->FieldByName(QStringLiteral("modi"));
        if (type->IsNull() || type->AsInteger() == 0) type->SetAsInteger(2);
        if (listed->IsNull() || listed->AsInteger() == 0) listed->SetAsInteger(1);
        modified->SetAsDateTime(timeBaseNow(serverTimeBase));
        MemTableEh2->Post();
    });
    Form10->fillGoodsNames();
}

void TForm1::SpeedButton18Click(TObject*)
{
    Form14->SetCaption(QStringLiteral("数据处理中..."));
    Form14->Show();
    struct HideProgress {
        ~HideProgress() { Form14->Hide(); }
    } hideProgress;
    saveGoods();
    goodsChanged = 0;
    // The goods stand stored whatever the order database does next: what it refuses is
    // only the list brought up to date, and the seller is told so.
    const QString saved = QStringLiteral("商品资料已保存，");
    if (filterWordsChanged == 1 || itemFormatChanged == 1) {
        {
            SharedIniFile settings;
            setsave();
        }
        // Texts left unwritten are written by the next save: the changes stay marked.
        if (!rereadList([this] {
                rebuildListedItemTexts();
                filterWordsChanged = 0;
                itemFormatChanged = 0;
            }, saved))
            return;
    }
    reloadListRows(MemTableEh1->RecNo(), saved);
}

namespace {

// A listed row: its line of the item text, and what the save reads and writes besides.
struct ListedRow {
    qint64 id = 0;
    QString tid;
    QString itemId;
    QString properties;   // the variant as received, before the filter words
    ItemLine line;
    QString text;
};

std::vector<ListedRow> readListedRows(TDataSet* list)
{
    std::vector<ListedRow> rows;
    if (!list->Active()) return rows;
    const int hidden = list->hiddenCellCount();
    auto column = [&](const char* name) { return list->FieldByName(QString::fromUtf8(name)); };
    TField* id = column("id");
    TField* tid = column("tid");
    TField* itemId = column("num_iid");
    TField* name = column("品名");
    TField* properties = column("properties");
    TField* variant = column("规格");
    TField* code = column("商家编码");
    TField* quantity = column("数量");
    TField* orderNo = column("orderno");
    TField* orderCount = column("ordercount");
    TField* refund = column("退款");
    rows.reserve(size_t(list->RecordCount()));
    for (int recNo = 1; recNo <= list->RecordCount(); ++recNo) {
        const Row& row = list->rowAt(recNo);
        auto text = [&](TField* f) { return cellAsString(f->DataType(), row, hidden + f->Index()); };
        ListedRow r;
        r.id = text(id).toLongLong();
        r.tid = text(tid);
        r.itemId = text(itemId);
        r.properties = text(properties);
        r.line = {text(name), text(variant), text(code), text(quantity), text(orderNo).toInt(), text(orderCount).toInt(),
                  !text(refund).isEmpty()};
        rows.push_back(std::move(r));
    }
    return rows;
}

// Rows are written in short transactions of whole order groups, each committed: a
// failure or a kill keeps what was written before it, and never half an order.
constexpr size_t rowsPerTransaction = 2000;

}

void TForm1::rebuildListedItemTexts()
{
    const ItemTextOptions options = readItemTextOptions(this);
    const GoodsNames goods = readGoodsNames(MemTableEh2);
    std::vector<ListedRow> rows = readListedRows(ADOQuery1);
    if (rows.empty()) return;

    // Groups as the list shows them: the rows of a tid, in orderno order.
    std::vector<std::vector<size_t>> groups;
    {
        QHash<QString, size_t> groupOf;
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto found = groupOf.constFind(rows[i].tid);
            if (found != groupOf.cend()) {
                groups[*found].push_back(i);
            } else {
                groupOf.insert(rows[i].tid, groups.size());
                groups.push_back({i});
            }
        }
    }
    ItemTextComposer composer(options, RefundedLines::SkippedAlways);
    for (std::vector<size_t>& members : groups) {
        std::stable_sort(members.begin(), members.end(),
                         [&](size_t a, size_t b) { return rows[a].line.orderNo < rows[b].line.orderNo; });
        composer.clear();
        for (size_t i : members) {
            ItemLine& line = rows[i].line;
            line.name = goodsTitle(goods, options, rows[i].itemId, line.name, true);
            if (filterWordsChanged == 1) line.variant = cleanVariant(rows[i].properties, options.filterWords);
            composer.add(line);
        }
        for (size_t i : members)
            rows[i].text = composer.textFor(i == members.front(), rows[i].line.name, int(members.size()));
    }

    // Written nearly in table order, far fewer pages touched than in list order: groups
    // by their lowest id, the rows of each transaction in id order.
    std::vector<std::pair<qint64, size_t>> byLowestId;
    byLowestId.reserve(groups.size());
    for (size_t g = 0; g < groups.size(); ++g) {
        qint64 lowest = std::numeric_limits<qint64>::max();
        for (size_t i : groups[g]) lowest = std::min(lowest, rows[i].id);
        byLowestId.emplace_back(lowest, g);
    }
    std::sort(byLowestId.begin(), byLowestId.end());

    SqlStatement update(*ADOConnection2, sqliteDialect, "UPDATE shou SET 品名=?,规格=?,内件信息=? WHERE id=?");
    const QString building = QStringLiteral("正在生成内件信息... ");
    const int n = int(rows.size());
    int written = 0;
    std::vector<size_t> chunk;
    for (size_t nextGroup = 0; nextGroup < byLowestId.size();) {
        chunk.clear();
        for (; nextGroup < byLowestId.size() && chunk.size() < rowsPerTransaction; ++nextGroup) {
            const std::vector<size_t>& members = groups[byLowestId[nextGroup].second];
            chunk.insert(chunk.end(), members.begin(), members.end());
        }
        std::sort(chunk.begin(), chunk.end(), [&](size_t a, size_t b) { return rows[a].id < rows[b].id; });
        Form14->Label1->SetCaption(building + QString::number(mergePercent(written, n)) + QLatin1Char('%'));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        ADOConnection2->BeginTrans();
        try {
            for (size_t i : chunk) {
                const ListedRow& r = rows[i];
                int index = 0;
                update.bind(++index, r.line.name);
                update.bind(++index, r.line.variant);
                update.bind(++index, r.text);
                update.bind(++index, r.id);
                update.step();
            }
            ADOConnection2->CommitTrans();
            written += int(chunk.size());
        } catch (...) {
            ADOConnection2->RollbackTrans();
            throw;
        }
    }
}
