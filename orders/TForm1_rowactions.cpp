// Row actions of the order menu on the ticked orders of the list, or on the
// current order when none is ticked: delete, and one seller memo or one total
// weight for all of them (in the order database and in their archive copies).
#include "ArchiveCopy.h"
#include "Dialogs.h"
#include "JetSql.h"
#include "MakeControls.h"
#include "TForm1.h"
#include <vector>

namespace {
const QString memoPrompt = QStringLiteral("将所有被选订单统一备注为：");
const QString weightPrompt = QStringLiteral("将所有被选订单总重(公斤)统一设置为：");
int run(TADOQuery* query, const QString& sql)
{
    query->SQL()->Clear();
    query->SQL()->Add(sql);
    return query->ExecSQL();
}

// The order of row `id` as stored now: a merge pass may have put the row into a parcel
// since the action began. False when the row is gone.
bool storedOrder(TADOQuery* query, const QVariant& id, QString& tid, int& orderCount)
{
    if (id.isNull()) return false;
    query->Close();
    query->SQL()->Clear();
    query->SQL()->Add(QStringLiteral("select tid,ordercount from shou where id=") + IntToStr(id.toLongLong()));
    query->Open();
    const bool found = !query->IsEmpty();
    if (found) {
        tid = query->FieldByName(QStringLiteral("tid"))->AsString();
        orderCount = query->FieldByName(QStringLiteral("ordercount"))->AsInteger();
    }
    query->Close();
    return found;
}

// An order as the seller saw it when choosing it: its number, its rows then, and how
// many lines it had.
struct ChosenOrder {
    QString tid;
    int orderCount = 0;
    QString id;  // the row of a single-line order
};

// Deletes a chosen order only as it was chosen: a merge pass may have put it into a
// parcel with other orders since, and those were not chosen. False when it changed.
bool deleteAsChosen(TADOQuery* query, const ChosenOrder& order)
{
    if (order.orderCount < 2)
        return run(query, QStringLiteral("delete from shou where ordercount<2 and id=") + order.id +
                              QStringLiteral(" and tid=") + jet::quoteLiteral(order.tid)) > 0;
    return run(query, QStringLiteral("delete from shou where tid=") + jet::quoteLiteral(order.tid) +
                          QStringLiteral(" and ordercount=") + IntToStr(order.orderCount)) > 0;
}

ChosenOrder chosenOrder(TDataSet* rows)
{
    return {rows->FieldByName(QStringLiteral("tid"))->AsString(),
            rows->FieldByName(QStringLiteral("ordercount"))->AsInteger(),
            IntToStr(rows->FieldByName(QStringLiteral("id"))->AsInteger())};
}
}

QVariant TForm1::currentRowId() const
{
    if (!MemTableEh1->Active() || MemTableEh1->IsEmpty()) return QVariant();
    return MemTableEh1->FieldByName(QStringLiteral("id"))->Value();
}

void TForm1::createBatchPanel()
{
    Panel63 = makeControl<TPanel>(this, Panel10, "Panel63", 200, 60, 430, 76);
    Label69 = makeControl<TLabel>(this, Panel63, "Label69", 10, 10, 300, 20);
    Label69->SetCaption(memoPrompt);
    Edit25 = makeControl<TEdit>(this, Panel63, "Edit25", 10, 38, 270, 26);
    Button6 = makeControl<TButton>(this, Panel63, "Button6", 288, 38, 64, 26);
    Button6->SetCaption(QStringLiteral("确定"));
    Button7 = makeControl<TButton>(this, Panel63, "Button7", 358, 38, 64, 26);
    Button7->SetCaption(QStringLiteral("取消"));
    SpeedButton72 = makeControl<TSpeedButton>(this, Panel63, "SpeedButton72", 404, 4, 22, 22);
    SpeedButton72->SetCaption(QStringLiteral("×"));
    Panel63->Hide();

    Button6->OnClick = [this](TObject* s) { Button6Click(s); };
    Button7->OnClick = [this](TObject* s) { Button7Click(s); };
    SpeedButton72->OnClick = [this](TObject* s) { SpeedButton72Click(s); };
}

void TForm1::N9Click(TObject*)
{
    // What is deleted is fixed now, as listed: the merge pass may reload and regroup the
    // list while the box is open.
    const int recNo = MemTableEh1->RecNo();
    std::vector<ChosenOrder> chosen;
    const bool ticked = ADOQuery1->Active() && ADOQuery1->Locate(QStringLiteral("gid"), 1, locateOpts);
    if (ticked) {
        // The ticked orders as listed: a ticked order that the current search hides stays.
        ADOQuery1->DisableControls();
        for (ADOQuery1->First(); !ADOQuery1->Eof(); ADOQuery1->Next())
            if (ADOQuery1->FieldByName(QStringLiteral("gid"))->AsInteger() == 1) chosen.push_back(chosenOrder(ADOQuery1));
        ADOQuery1->EnableControls();
    } else if (currentRowId().isValid()) {
        chosen.push_back(chosenOrder(MemTableEh1));
    }
    if (Application->MessageBox(QStringLiteral("确实要删除订单吗？"), QStringLiteral("提示信息"), MB_YESNO) != IDYES) return;

    int changed = 0;
    writeOrders([&] {  // one write for many orders
        for (const ChosenOrder& order : chosen)
            if (!deleteAsChosen(ADOQuery3, order)) ++changed;
    });
    reloadListRows(recNo);
    if (ticked) CheckBox1->SetChecked(false);
    if (changed > 0) ShowMessage(QStringLiteral("有订单在确认删除前已被合并或更改，未删除，请核对后重新删除！"));
}

void TForm1::openBatchPanel(const QString& prompt)
{
    // The order the action was chosen on, whatever the grid shows by the time of 确定.
    batchOrderId = currentRowId();
    Label69->SetCaption(prompt);
    Panel63->SetLeft((Panel10->Width() - Panel63->Width()) / 2);
    Panel63->Show();
    Panel63->BringToFront();
}

void TForm1::N40Click(TObject*) { openBatchPanel(memoPrompt); }

void TForm1::N42Click(TObject*) { openBatchPanel(weightPrompt); }

void TForm1::Button6Click(TObject*)
{
    Panel63->Hide();
    const int recNo = postGridRow();
    const QString t = Edit25->Text();
    QString assignment;
    if (Label69->Caption() == memoPrompt) {
        assignment = QStringLiteral("卖家备注=") + jet::quoteLiteral(t);
    } else {
        bool whole = true;
        int weight = 0;
        try {
            weight = StrToInt(t);
        } catch (const Exception&) {
            whole = false;
        }
        if (!whole) {
            Panel63->Show();
            ShowMessage(QStringLiteral("总重量必须输入一个有效的纯数字！"));
            return;
        }
        assignment = QStringLiteral("总重=") + IntToStr(weight);
    }
    const QString update = QStringLiteral("update shou set ") + assignment;
    // The archive copies change in the same transaction as the orders, written through
    // the order connection with the archive attached: a stop leaves both as they were or
    // both changed, never an archived order changed whose copy the purge then keeps old.
    const QString updateCopies = QStringLiteral("update shou in ") + jet::quoteLiteral(ADOConnection1->DatabaseFile())
                                 + QStringLiteral(" set ") + assignment;
    const QString conditions = listTimeCond + listStatusCond + listSearchCond + listTabCond;
    writeOrders([&] {
        // The copies first, chosen while the ticked orders still meet the list's conditions.
        run(ADOQuery3, updateCopies + QStringLiteral(" where tid in (select tid from shou where ") + withArchiveCopy
                           + QStringLiteral(" and gid=1 and ") + conditions + QStringLiteral(")"));
        if (run(ADOQuery3, update + QStringLiteral(" where gid=1 and ") + conditions) >= 1) return;
        QString storedTid;
        int orderCount = 0;
        if (storedOrder(ADOQuery3, batchOrderId, storedTid, orderCount)) {
            const QString tid = jet::quoteLiteral(storedTid);
            run(ADOQuery3, updateCopies + QStringLiteral(" where tid=") + tid);
            run(ADOQuery3, update + QStringLiteral(" where gid=0 and tid=") + tid + QStringLiteral(" and ") + conditions);
        }
    });
    reloadListRows(recNo);
}

void TForm1::Button7Click(TObject*) { Panel63->Hide(); }

void TForm1::SpeedButton72Click(TObject*) { Panel63->Hide(); }

void TForm1::SpeedButton65Click(TObject*) { ShowMessage(QStringLiteral("您没有发送短信的权限！")); }
