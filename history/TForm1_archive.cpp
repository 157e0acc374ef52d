// The archive window's openers: backup and restore on the extensions page, and the
// encrypted order file of the order menu, whose records are written here for the
// window to pack.
#include "CellText.h"
#include "Dialogs.h"
#include "EncryptedOrders.h"
#include "MakeControls.h"
#include "TForm1.h"
#include "TForm24.h"
#include <QDir>

namespace {
// Only puts the path together: "数据备份" and "ordk.de" give 数据备份/ordk.de under the home folder. The
// folder is not created here.
QString defaultPath(const char* folder, const char* file)
{
    return QDir::homePath() + QLatin1Char('/') + QString::fromUtf8(folder) + QLatin1Char('/') + QString::fromUtf8(file);
}

// Backup and restore share Form24 and differ here only in the caption and in the radio button that
// is checked. N36Click shows the same form for orders, so each opener sets both labels and the
// path again before Show.
void openArchiveWindow(const QString& mode, TRadioButton* job)
{
    Form1->Panel38->Hide();
    Form24->Label1->SetCaption(mode);
    Form24->Label2->SetCaption(QStringLiteral("备份文件："));
    job->SetChecked(true);
    Form24->Edit1->SetText(defaultPath("数据备份", "ordk.de"));
    Form24->Show();
}

}  // namespace

void TForm1::createArchiveButtons()
{
    SpeedButton43 = makeControl<TSpeedButton>(this, TabSheet3, "SpeedButton43", 16, 96, 100, 28);
    SpeedButton43->SetCaption(QStringLiteral("数据备份"));
    SpeedButton45 = makeControl<TSpeedButton>(this, TabSheet3, "SpeedButton45", 16, 136, 100, 28);
    SpeedButton45->SetCaption(QStringLiteral("数据恢复"));
    SpeedButton43->OnClick = [this](TObject* s) { SpeedButton43Click(s); };
    SpeedButton45->OnClick = [this](TObject* s) { SpeedButton45Click(s); };
    N36->OnClick = [this](TObject* s) { N36Click(s); };
}

void TForm1::SpeedButton43Click(TObject*) { openArchiveWindow(QStringLiteral("数据备份"), Form24->RadioButton1); }

void TForm1::SpeedButton45Click(TObject*)
{
    // The box has only an OK button: it warns, and the window opens whatever the seller does.
    // Nothing is restored at this point.
    Application->MessageBox(QStringLiteral("请注意原数据库的备份时间，新数据库将完全被原数据库在备份之前的数据替换！"),
                            QStringLiteral("提示"), MB_OK);
    openArchiveWindow(QStringLiteral("数据恢复"), Form24->RadioButton2);
}

void TForm1::N36Click(TObject*)
{
    TDataSet* rows = ADOQuery1;
    // Checked before anything is written, so with no order ticked the earlier order list stays as
    // it was.
    if (!rows->Locate(QStringLiteral("gid"), 1, locateOpts)) {
        ShowMessage(QStringLiteral("请勾选需要导出的订单！"));
        return;
    }
    auto value = [](TDataSet* row, const char* field) { return row->FieldByName(QString::fromUtf8(field))->AsString(); };
    QByteArray text;
    CellChanges changes;
    // Walks the live query itself, so the grid's current row moves and the query ends at Eof.
    for (rows->First(); !rows->Eof(); rows->Next()) {
        if (rows->FieldByName(QStringLiteral("gid"))->AsInteger() != 1) continue;
        // An order without a sender name or phone takes that value from the current row of
        // ADOTable1. The two are decided apart, so a row with a name but no phone keeps its name
        // and borrows the phone.
        const QString sender = value(rows, "sendname"), senderPhone = value(rows, "sendphone");
        // An order typed without a number goes by its own key, under which the import
        // side files it and finds it again; an empty field would match no order of its own.
        const QString number = value(rows, "订单号");
        const QString order = number.isEmpty() ? value(rows, "tid") : number;
        const QString fields[] = {order, value(rows, "姓名"), value(rows, "电话"), value(rows, "地址"),
                                  value(rows, "内件信息"), value(rows, "快递"), value(rows, "快递单号"), value(rows, "目的地"),
                                  value(rows, "目的地编码"), value(rows, "集包地"), value(rows, "集包地编码"),
                                  value(ADOTable1, "网点"),
                                  sender.isEmpty() ? value(ADOTable1, "姓名") : sender,
                                  senderPhone.isEmpty() ? value(ADOTable1, "电话") : senderPhone,
                                  value(ADOTable1, "地址")};
        // One flag serves the whole row, so an order with several cut fields is noted once.
        bool cut = false;
        // Every field is followed by a comma, the last one too: a record is fifteen fields,
        // fifteen commas and a line end. A change to the order or number of the fields changes the
        // format for whoever reads it.
        for (const QString& field : fields) text += orderListField(field, &cut) + ',';
        text += "\r\n";
        if (cut) changes.cut(order);
    }
    // mkpath also succeeds when the folder is already there.
    QDir().mkpath(exeDir + QStringLiteral("com"));
    TMemoryStream file;
    file.Write(text);
    file.SaveToFile(orderListPath(exeDir));

    Form24->Label1->SetCaption(QStringLiteral("订单导出"));
    Form24->Label2->SetCaption(QStringLiteral("保存位置："));
    Form24->Edit1->SetText(defaultPath("加密订单", "order.de"));
    // Handed over before Show, so that the window has the names of the cut orders from the start.
    Form24->orderListNote = changes.note();
    Form24->Show();
}
