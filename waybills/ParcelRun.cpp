// 一单多包: one waybill number per parcel of the current order, requested one after
// another over the current thermal template's channel. Each number is posted with the
// order before the next request, so a pass that fails keeps those obtained; the count
// of parcels goes into 重量 with the first, so that no order counts parcels it has no
// number for.
#include "ADODB.h"
#include "ArchiveTransfer.h"
#include "DatabaseTrouble.h"
#include "Dialogs.h"
#include "Gbk.h"
#include "GbkHolds.h"
#include "OrderNames.h"
#include "MemTableEh.h"
#include "NumberRequest.h"
#include "Rights.h"
#include "TForm1.h"
#include "TForm12.h"
#include "TForm2.h"
#include "TForm27.h"
#include "TForm6.h"
#include "WaybillChannel.h"
#include "WaybillMessages.h"

namespace {

QString column(TDataSet* row, const char* name) { return row->FieldByName(QString::fromUtf8(name))->AsString(); }

// The order row takes the number of parcel `pass` of `parcels`, with its marks: the
// first replaces what 快递单号 held, each later one follows after a blank. The number is
// in the journal until the row, posted, holds it; one it cannot take now is named to the
// seller.
void storeNumber(TDataSet* order, int pass, int parcels, const WaybillMarks& marks, const GivenNumber& asked,
                 const QByteArray& answer)
{
    const QByteArray& number = *marks.number;
    const bool noted = journalGiven(asked, number, answer);
    order->Edit();
    writeMarks(order, marks);
    const QString present = column(order, "快递单号");
    const QString text = fromGbk(number);
    order->FieldByName(QStringLiteral("快递单号"))->SetAsString(pass <= 1 ? text : present + QLatin1Char(' ') + text);
    order->FieldByName(QStringLiteral("快递"))->SetAsString(templateTabCaption());
    order->FieldByName(QStringLiteral("重量"))->SetAsString(QString::number(parcels));
    postOrderRow(order, unsavedNumberNote(column(order, "tid"), number, noted));
    numberJournal().taken(asked.carrier, text);
}

// What the count box holds, when it is a whole number.
std::optional<int> parcelCount(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

}  // namespace

void TForm1::N30Click(TObject*)
{
    if (!hasRight(Right::odedit)) return;
    if (MemTableEh1->IsEmpty()) return;
    const QString weight = column(MemTableEh1, "重量");
    Form27->Edit1->SetText(weight == QStringLiteral("0") ? QStringLiteral("2") : weight);
    Form27->Show();
}

void TForm27::BitBtn1Click(TObject*)
{
    onProgramDatabases([this] { runParcels(); });
}

void TForm27::runParcels()
{
    TForm1* main = Form1;
    TADOQuery* order = main->ADOQuery1;
    TMemTableEh* grid = main->MemTableEh1;
    TADOTable* shops = main->ADOTable1;

    const std::optional<int> count = parcelCount(Edit1->Text());
    if (!count) {
        ShowMessage(QStringLiteral("请输入正确的打印份数！"));
        return;
    }

    WaybillAccountRow account(shops);
    if (Form2->field("group") != QStringLiteral("热敏")) {
        ShowMessage(QStringLiteral("请选用电子面单，普通面单可直接录入多个单号并用空格分隔！"));
        account.keep();
        return;
    }
    if (column(shops, "快递") != Form2->field("code") && main->waybserch() == 1) {
        if (!Form6->Visible()) Form12->Show();
        Close();
        account.keep();
        return;
    }

    // Every parcel is the order's: its requests are built from the order's first row
    // and the numbers land there, in query and grid, whichever of its rows the seller is on.
    order->SetRecNo(grid->RecNo());
    if (order->FieldByName(QStringLiteral("gid"))->AsInteger() > 1)
        order->Locate(QStringLiteral("订单号"), column(grid, "tid"), main->locateOpts);
    const int head = order->RecNo();
    grid->SetRecNo(head);

    if (column(order, "内件信息").isEmpty()) {
        if (column(order, "退款").isEmpty() && column(order, "品名").isEmpty()) {
            ShowMessage(QStringLiteral("缺少内件信息，无法获取单号,请录入品名！"));
            account.restore();
            main->MenuItem3Click(main);
            return;
        }
        if (!column(order, "退款").isEmpty() &&
            Application->MessageBox(QStringLiteral("退款中订单，是否强制获取单号？"), QStringLiteral("提示"), MB_YESNO) != IDYES)
            return;
        // The parcels always name the goods, whatever the item-text options say.
        order->Edit();
        order->FieldByName(QStringLiteral("内件信息"))
            ->SetAsString(column(order, "品名") + QLatin1Char(' ') + column(order, "规格") + QLatin1Char('*') +
                          column(order, "数量"));
        main->writeOrders([order] { order->Post(); });
        copyToGrid({"内件信息"});
    }
    account.restore();

    const int parcels = *count;
    const int channel = main->waybillChannel;
    const WaybillTemplate tmpl = readWaybillTemplate(Form2->MemTableEh1);

    for (int pass = 1; pass <= std::max(parcels, 1); ++pass) {
        QByteArray message;
        GivenNumber asked;
        {
            WaybillAccountRow passAccount(shops);
            WaybillOrderFields fields = readWaybillOrderFields(order);
            if (parcels >= 2) fields.order.serial = QByteArray::number(pass);
            const WaybillSender sender = readWaybillSender(shops);
            message = waybillMessage(channel, fields, sender, tmpl, MessageForm::Parcel);
            asked = numberAsked(order, sender.carrier, channel, fields.order);
        }
        if (channel != 3 && !plainGbk(message)) return ShowMessage(heldBackOrdersText({column(order, "tid")}));
        // A parcel's number given before and never written is taken, not asked anew.
        const std::optional<QByteArray> earlier = earlierAnswer(asked);

        if (channel == 3) {
            const QString reply = earlier ? fromGbk(*earlier) : main->waybgetk(fromGbkKeepingAll(message), QStringLiteral("1007"));
            const QByteArray answer = earlier ? *earlier : toGbk(reply);
            const WaybillMarks marks = readKdnParcelAnswer(answer, toGbk(column(shops, "快递")));
            order->SetRecNo(head);
            // Nothing of an answer without a readable number is kept; the numbers before it stay.
            if (!marks.number) {
                if (earlier) numberJournal().forget(asked);
                ShowMessage(reply);
                break;
            }
            storeNumber(order, pass, parcels, marks, asked, answer);
            copyToGrid({"集包地编码", "目的地编码", "集包地", "目的地", "快递单号", "快递", "重量"});
            continue;
        }

        std::optional<QByteArray> posted = earlier;
        if (!posted) {
            const auto credential = numberCredential(channel, shops);
            if (!credential) return;
            posted = postNumberRequest(channel, *credential, message, 1);
        }
        if (!posted) return reportPostFailure(channel);
        const QByteArray answer = channel == 1 ? withoutLeadingBlanks(*posted) : *posted;
        order->SetRecNo(head);
        const NumberAnswer read = readRelayOrLinkAnswer(answer, channel);
        // Nothing of a failed answer is kept in the order; the numbers before it stay.
        if (!read.marks.number) {
            if (earlier) numberJournal().forget(asked);
            return reportNumberFailure(answer);
        }
        if (read.printData && tmpl.zjid == 0) writeTemplateColumn("zjid", 2);
        storeNumber(order, pass, parcels, read.marks, asked, *posted);
        copyToGrid({"集包地编码", "集包地", "目的地", "快递单号", "快递", "重量"});
    }
    Close();
}
