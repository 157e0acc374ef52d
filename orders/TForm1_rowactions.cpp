// Row actions of the order menu on the ticked orders of the list, or on the
// current order when none is ticked: delete, and one seller memo or one total
// weight for all of them (in the order database and in their archive copies).
#include "Dialogs.h"
#include "JetSql.h"
#include "MakeControls.h"
#include "TForm1.h"

namespace {
const QString memoPrompt = QStringLiteral("将所有被选订单统一备注为：");
const QString weightPrompt = QStringLiteral("将所有被选订单总重(公斤)统一设置为：");
// Ids per delete statement.
constexpr int idsPerStatement = 500;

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
    // The order is the one current now: a merge pass may reload the list while the box is open.
    const QVariant currentId = currentRowId();
    const int recNo = MemTableEh1->RecNo();
    if (Application->MessageBox(QStringLiteral("确实要删除订单吗？"), QStringLiteral("提示信息"), MB_YESNO) != IDYES) return;
    if (ADOQuery1->Active() && ADOQuery1->Locate(QStringLiteral("gid"), 1, locateOpts)) {
        // The ticked orders as listed: a ticked order that the current search hides stays.
        QStringList singleIds;
        QStringList groupTids;
        ADOQuery1->DisableControls();
        for (ADOQuery1->First(); !ADOQuery1->Eof(); ADOQuery1->Next()) {
            if (ADOQuery1->FieldByName(QStringLiteral("gid"))->AsInteger() != 1) continue;
            if (ADOQuery1->FieldByName(QStringLiteral("ordercount"))->AsInteger() > 1)
                groupTids << ADOQuery1->FieldByName(QStringLiteral("tid"))->AsString();
            else
                singleIds << ADOQuery1->FieldByName(QStringLiteral("id"))->AsString();
        }
        ADOQuery1->EnableControls();
        for (qsizetype i = 0; i < singleIds.size(); i += idsPerStatement) {
            run(ADOQuery3, QStringLiteral("delete from shou where gid=1 and ordercount<2 and id in (") +
                               singleIds.mid(i, idsPerStatement).join(QLatin1Char(',')) + QStringLiteral(")"));
        }
        for (const QString& tid : groupTids)
            run(ADOQuery3, QStringLiteral("delete from shou where tid=") + jet::quoteLiteral(tid));
        reloadListRows(recNo);
        CheckBox1->SetChecked(false);
        return;
    }
    if (currentId.isNull()) return;
    QString tid;
    int orderCount = 0;
    if (storedOrder(ADOQuery3, currentId, tid, orderCount)) {
        if (orderCount < 2) run(ADOQuery3, QStringLiteral("delete from shou where id=") + IntToStr(currentId.toLongLong()));
        else run(ADOQuery3, QStringLiteral("delete from shou where tid=") + jet::quoteLiteral(tid));
    }
    reloadListRows(recNo);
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
    const QString conditions = listTimeCond + listStatusCond + listSearchCond + listTabCond;
    const int n = run(ADOQuery3, update + QStringLiteral(" where gid=1 and ") + conditions);
    if (n >= 1) {
        // The archive copies of the ticked orders; the order database named is the file
        // the order connection has open (on the server in LAN mode).
        run(ADOQuery5, update + QStringLiteral(" where tid in (select tid from shou in ") +
                           jet::quoteLiteral(ADOConnection2->DatabaseFile()) +
                           QStringLiteral(" where outb=2 and gid=1 and ") + conditions + QStringLiteral(")"));
    } else {
        QString storedTid;
        int orderCount = 0;
        if (storedOrder(ADOQuery3, batchOrderId, storedTid, orderCount)) {
            const QString tid = jet::quoteLiteral(storedTid);
            run(ADOQuery3, update + QStringLiteral(" where gid=0 and tid=") + tid + QStringLiteral(" and ") + conditions);
            run(ADOQuery5, update + QStringLiteral(" where tid=") + tid);
        }
    }
    reloadListRows(recNo);
}

void TForm1::Button7Click(TObject*) { Panel63->Hide(); }

void TForm1::SpeedButton72Click(TObject*) { Panel63->Hide(); }

void TForm1::SpeedButton65Click(TObject*) { ShowMessage(QStringLiteral("您没有发送短信的权限！")); }
