// The main window's ways into the order editor: a new order, the order at the order
// grid's current row (also for a split), and a history row copied as a new order.
#include "DatabaseTrouble.h"
#include "Dialogs.h"
#include "FieldNumbers.h"
#include "Gbk.h"
#include "JetSql.h"
#include "MakeControls.h"
#include "TForm1.h"
#include "TForm10.h"

namespace {
QString text(TDataSet* rows, const char* column) { return rows->FieldByName(QString::fromUtf8(column))->AsString(); }

// 详细地址 without a leading copy of the town, which has a field of its own.
QString withoutTown(const QString& address, const QString& town)
{
    const QByteArray a = toGbk(address);
    const QByteArray t = toGbk(town);
    return !t.isEmpty() && a.startsWith(t) ? fromGbk(a.mid(t.size())) : address;
}

// The row's region in the editor's boxes. The city and district lists of the order
// shown before are emptied: their next drop-down reads those of this region.
void showRegion(TForm10* f, TDataSet* row)
{
    f->ComboBox2->Items()->Clear();
    f->ComboBox3->Items()->Clear();
    f->ComboBox1->SetText(text(row, "省"));
    f->ComboBox2->SetText(text(row, "城市"));
    f->ComboBox3->SetText(text(row, "区"));
}
}

// The main way into a new order, on the orders page's top bar beside the shop chooser's options.
void TForm1::createEditorButton()
{
    SpeedButton58 = makeControl<TSpeedButton>(this, TabSheet1, "SpeedButton58", 604, 6, 80, 28);
    SpeedButton58->SetCaption(QStringLiteral("订单录入"));
    SpeedButton58->OnClick = [this](TObject* s) { SpeedButton58Click(s); };
}

void TForm1::SpeedButton58Click(TObject* Sender) { N11Click(Sender); }

void TForm1::N11Click(TObject*)
{
    if (!odedit()) return;
    TForm10* f = Form10;
    f->itemDeleted = 0;
    // The order database held or damaged: the editor stays closed rather than open on
    // item rows it could not clear.
    if (!onProgramDatabases([&] {
            f->clearItemTable();
            TForm10::appendItem(f->ADOTable1, f->Edit6->Text(), f->ComboBox5->Text(), f->Edit15->Text(),
                                numberOrNull(f->Edit17->Text()), integerOrNull(f->Edit3->Text()), QString());
            f->MemTableEh1->Open();
        }))
        return;
    editOrderId = 0;
    f->newOrderNumber();
    f->editTid = f->Edit1->Text();
    f->clearRecipient();
    f->Show();
}

void TForm1::MenuItem3Click(TObject*)
{
    if (!odedit()) return;
    if (!ADOQuery1->Active() || ADOQuery1->IsEmpty()) {
        ShowMessage(QStringLiteral("请先录入订单！"));
        return;
    }
    TForm10* f = Form10;
    const QString channel = text(MemTableEh1, "channel");
    f->Edit2->SetEnabled(channel == QLatin1String("OTHERS") || channel.isEmpty());
    f->itemDeleted = 0;

    const int gridRecNo = MemTableEh1->RecNo();
    ADOQuery1->SetRecNo(gridRecNo);
    while (ADOQuery1->FieldByName(QStringLiteral("gid"))->AsInteger() > 1 && ADOQuery1->RecNo() > 1) ADOQuery1->Prior();
    const int head = ADOQuery1->RecNo();
    MemTableEh1->SetRecNo(head);
    editRecNo = head;
    editOrderId = ADOQuery1->FieldByName(QStringLiteral("id"))->AsInteger();
    f->editTid = text(ADOQuery1, "tid");

    // As for a new order: the editor stays closed rather than open on items it could not read.
    if (!onProgramDatabases([&] {
            f->clearItemTable();
            int n = ADOQuery1->FieldByName(QStringLiteral("ordercount"))->AsInteger();
            if (n == 0) n = 1;
            auto appendFrom = [f](TDataSet* row) {
                TForm10::appendItem(f->ADOTable1, text(row, "商家编码"), text(row, "品名"), text(row, "规格"),
                                    row->FieldByName(QStringLiteral("单价"))->AsFloat(),
                                    row->FieldByName(QStringLiteral("数量"))->AsInteger(), text(row, "id"));
            };
            if (n > 1) {
                ADOQuery1->Next();
                const bool adjacent = ADOQuery1->RecNo() != head && ADOQuery1->FieldByName(QStringLiteral("gid"))->AsInteger() >= 2;
                if (!adjacent) {
                    // Another sort order or filter separated the order's rows: read them by tid.
                    ADOQuery3->Close();
                    ADOQuery3->SQL()->Clear();
                    ADOQuery3->SQL()->Add(QStringLiteral("select ordercount,id,商家编码,品名,规格,单价,数量 from shou where tid=") +
                                          jet::quoteLiteral(f->editTid));
                    ADOQuery3->Open();
                    n = ADOQuery3->FieldByName(QStringLiteral("ordercount"))->AsInteger();
                    for (int i = 0; i < n && !ADOQuery3->Eof(); ++i, ADOQuery3->Next()) appendFrom(ADOQuery3);
                    ADOQuery3->Close();
                    n = 0;
                }
                ADOQuery1->SetRecNo(head);
            }
            for (int i = 0; i < n && !ADOQuery1->Eof(); ++i, ADOQuery1->Next()) appendFrom(ADOQuery1);
            f->MemTableEh1->Close();
            f->MemTableEh1->Open();
        }))
        return;

    TDataSet* row = MemTableEh1;
    f->Edit10->SetText(text(row, "昵称"));
    f->Edit1->SetText(text(row, "订单号"));
    f->Edit2->SetText(text(row, "creatime"));
    f->Edit5->SetText(text(row, "姓名"));
    showRegion(f, row);
    f->Edit11->SetText(text(row, "town"));
    f->Edit13->SetText(text(row, "手机"));
    f->Edit14->SetText(text(row, "固话"));
    f->Edit9->SetText(withoutTown(text(row, "详细地址"), f->Edit11->Text()));
    f->ComboBox5->SetText(text(row, "品名"));
    f->Edit15->SetText(text(row, "规格"));
    // The order's own code: what an earlier entry left in the field would be saved over it.
    f->Edit6->SetText(text(row, "商家编码"));
    f->Edit3->SetText(text(row, "数量"));
    f->Edit19->SetText(text(row, "卖家备注"));
    f->Edit8->SetText(text(row, "保价金额"));
    f->Edit7->SetText(text(row, "sendphone"));
    f->ComboBox4->SetText(text(row, "sendname"));
    const QString type = text(row, "type");
    if (type == QLatin1String("cod")) {
        f->CheckBox1->SetChecked(true);
    } else {
        f->CheckBox1->SetChecked(false);
        f->CheckBox4->SetChecked(type == QLatin1String("d2"));
    }
    f->Edit4->SetText(text(row, "付款总额"));
    f->Edit16->SetText(text(row, "运费"));
    f->Edit17->SetText(text(row, "单价"));

    ADOQuery1->SetRecNo(MemTableEh1->RecNo());
    f->MemTableEh1->First();
    f->Show();
}

void TForm1::N22Click(TObject* Sender)
{
    if (Form10->SpeedButton12->Caption() == QStringLiteral("更多︾")) Form10->SpeedButton12Click(Form10->SpeedButton12);
    MenuItem3Click(Sender);
}

void TForm1::SpeedButton38Click(TObject* Sender)
{
    N11Click(Sender);
    TDataSet* row = DBGridEh3->dataSet();
    if (!row || !row->Active() || row->IsEmpty()) return;
    TForm10* f = Form10;
    f->Edit5->SetText(text(row, "姓名"));
    showRegion(f, row);
    f->Edit13->SetText(text(row, "手机"));
    f->Edit14->SetText(text(row, "固话"));
    f->Edit11->SetText(text(row, "town"));
    f->ComboBox5->SetText(text(row, "品名"));
    f->Edit15->SetText(text(row, "规格"));
    f->Edit3->SetText(text(row, "数量"));
    f->Edit10->SetText(text(row, "昵称"));
    f->Edit9->SetText(withoutTown(text(row, "详细地址"), f->Edit11->Text()));
    f->CheckBox1->SetChecked(row->FieldByName(QStringLiteral("cod"))->AsBoolean());
    f->Edit4->SetText(text(row, "付款总额"));
    f->Edit16->SetText(text(row, "运费"));
    f->Edit17->SetText(text(row, "单价"));
}
