// The goods box's item-text options, the variant filter words, and its save "保存",
// which stores the goods and describes the listed orders again.
#include "ADODB.h"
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
    if (!MemTableEh2->Active()) MemTableEh2->Open();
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
    if (filterWordsChanged == 1 || itemFormatChanged == 1) {
        {
            SharedIniFile settings;
            setsave();
        }
        rebuildListedItemTexts();
        filterWordsChanged = 0;
        itemFormatChanged = 0;
    }
    reloadListRows(MemTableEh1->RecNo());
    goodsChanged = 0;
}

namespace {

// A listed row and what the rebuild makes of it.
struct ListedRow {
    qint64 id = 0;
    QString itemId;
    QString name;
    QString properties;
    QString variant;
    QString code;
    QString quantity;
    int orderNo = 0;
    int orderCount = 0;
    bool refunded = false;
    QString text;
};

std::vector<ListedRow> readListedRows(TDataSet* list)
{
    std::vector<ListedRow> rows;
    if (!list->Active()) return rows;
    const int hidden = list->hiddenCellCount();
    auto column = [&](const char* name) { return list->FieldByName(QString::fromUtf8(name)); };
    TField* id = column("id");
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
        r.itemId = text(itemId);
        r.name = text(name);
        r.properties = text(properties);
        r.variant = text(variant);
        r.code = text(code);
        r.quantity = text(quantity);
        r.orderNo = text(orderNo).toInt();
        r.orderCount = text(orderCount).toInt();
        r.refunded = !text(refund).isEmpty();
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
    QHash<QString, std::vector<size_t>> groups;
    std::vector<QString> groupOrder;
    {
        TField* tid = ADOQuery1->FieldByName(QStringLiteral("tid"));
        const int hidden = ADOQuery1->hiddenCellCount();
        for (size_t i = 0; i < rows.size(); ++i) {
            const QString key = cellAsString(tid->DataType(), ADOQuery1->rowAt(int(i) + 1), hidden + tid->Index());
            auto& members = groups[key];
            if (members.empty()) groupOrder.push_back(key);
            members.push_back(i);
        }
    }
    ItemTextComposer composer(options, RefundedLines::SkippedAlways);
    for (const QString& key : groupOrder) {
        std::vector<size_t>& members = groups[key];
        std::stable_sort(members.begin(), members.end(),
                         [&](size_t a, size_t b) { return rows[a].orderNo < rows[b].orderNo; });
        composer.clear();
        for (size_t i : members) {
            ListedRow& r = rows[i];
            r.name = goodsTitle(goods, options, r.itemId, r.name, true);
            if (filterWordsChanged == 1) r.variant = cleanVariant(r.properties, options.filterWords);
            composer.add({r.name, r.variant, r.code, r.quantity, r.orderNo, r.orderCount, r.refunded});
        }
        for (size_t i : members) rows[i].text = composer.textFor(i == members.front(), rows[i].name, int(members.size()));
    }

    SqlStatement update(*ADOConnection2, sqliteDialect, "UPDATE shou SET 品名=?,规格=?,内件信息=? WHERE id=?");
    const QString building = QStringLiteral("正在生成内件信息... ");
    const int n = int(rows.size());
    int written = 0;
    for (size_t firstGroup = 0; firstGroup < groupOrder.size();) {
        Form14->Label1->SetCaption(building + QString::number(mergePercent(written, n)) + QLatin1Char('%'));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        ADOConnection2->BeginTrans();
        try {
            size_t inTransaction = 0;
            for (; firstGroup < groupOrder.size() && inTransaction < rowsPerTransaction; ++firstGroup) {
                for (size_t i : groups[groupOrder[firstGroup]]) {
                    const ListedRow& r = rows[i];
                    int index = 0;
                    update.bind(++index, r.name);
                    update.bind(++index, r.variant);
                    update.bind(++index, r.text);
                    update.bind(++index, r.id);
                    update.step();
                    ++inTransaction;
                }
            }
            ADOConnection2->CommitTrans();
            written += int(inTransaction);
        } catch (...) {
            ADOConnection2->RollbackTrans();
            throw;
        }
    }
}
