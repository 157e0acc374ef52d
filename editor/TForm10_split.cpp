// Taking an order apart in the editor: 分单 moves the ticked item rows of a loaded
// order (above all a merged parcel) into a new order of their own, and the quantity
// panel moves part of a single row's quantity into a second parcel. Both write the
// order table through the main window's list query and then refill the order grid.
#include "ArchiveTransfer.h"
#include "Dialogs.h"
#include "MakeControls.h"
#include "FieldNumbers.h"
#include "ParcelMoney.h"
#include "QuantityParts.h"
#include "SplitMoney.h"
#include "TForm1.h"
#include "TForm10.h"
#include "TypedTotal.h"
#include <memory>

namespace {
QString field(const char* name) { return QString::fromUtf8(name); }

// Shows why the split cannot go on; false, for the caller to return.
bool refuse(const QString& message, TWinControl* focus = nullptr)
{
    ShowMessage(message);
    if (focus) focus->SetFocus();
    return false;
}

// First occurrence of `part` cut out of `text`, by exact match.
QString removeFirst(QString text, const QString& part)
{
    if (part.isEmpty()) return text;
    const qsizetype at = text.indexOf(part);
    if (at >= 0) text.remove(at, part.size());
    return text;
}

// The row's item text with the first "*<old>" replaced by "*<new>".
QString replaceCount(QString text, const QString& oldCount, int newCount)
{
    const QString from = QLatin1Char('*') + oldCount;
    const qsizetype at = text.indexOf(from);
    if (at >= 0) text.replace(at, from.size(), QLatin1Char('*') + QString::number(newCount));
    return text;
}

QString withoutApostrophes(const QString& text)
{
    QString t = text;
    return t.remove(QLatin1Char('\''));
}
}

void TForm10::createSplitPanel()
{
    Panel20 = makeControl<TPanel>(this, this, "Panel20", 252, 272, 260, 34);
    auto* label = new TLabel(this);
    label->SetParent(Panel20);
    label->SetCaption(QStringLiteral("拆分数量："));
    label->SetLeft(8);
    label->SetTop(9);
    Edit20 = makeControl<TEdit>(this, Panel20, "Edit20", 80, 5, 60, 24);
    Button2 = makeControl<TButton>(this, Panel20, "Button2", 148, 5, 60, 24);
    Button2->SetCaption(QStringLiteral("确定"));
    SpeedButton41 = makeControl<TSpeedButton>(this, Panel20, "SpeedButton41", 232, 5, 22, 22);
    SpeedButton41->SetCaption(QStringLiteral("×"));
    Panel20->Hide();

    SpeedButton11->OnClick = [this](TObject* s) { SpeedButton11Click(s); };
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };
    SpeedButton41->OnClick = [this](TObject* s) { SpeedButton41Click(s); };
}

void TForm10::SpeedButton41Click(TObject*) { Panel20->Hide(); }

// ---------------------------------------------------------------- order split

bool TForm10::prepareSplit()
{
    if (Form1->editOrderId == 0)
        return refuse(QStringLiteral("分单仅用于已合并订单的修改，新录入订单请使用增单分别录入！"));
    if (Form1->CheckBox47->Checked())
        return refuse(QStringLiteral("请先在基础设置中取消订单自动合并，否则会重新合并！"));
    if (Edit5->Text().isEmpty())
        return refuse(QStringLiteral("收件人必须输入！"), Edit5);
    if (ComboBox1->Text().isEmpty())
        return refuse(QStringLiteral("省份必须输入！"), ComboBox1);
    Edit13->SetText(Trim(Edit13->Text()));
    if (Edit13->Text().isEmpty() && Trim(Edit14->Text()).isEmpty())
        return refuse(QStringLiteral("手机和固话必须至少输入一个！"), Edit13);
    if (!mobileValid(Edit13->Text()))
        return refuse(QStringLiteral("手机号录入有误！"), Edit13);
    if (refuseUnreadableMoney()) return false;

    commitItemCell();

    if (MemTableEh1->RecordCount() < 2) {
        if (MemTableEh1->RecordCount() == 1 && MemTableEh1->FieldByName(field("数量"))->AsInteger() > 1) {
            Panel20->Show();
            Panel20->BringToFront();
        } else {
            ShowMessage(QStringLiteral("数量小于2，无法拆分，请在订单处理中点右键使用一单多包！"));
        }
        return false;
    }
    if (!MemTableEh1->Locate(QStringLiteral("gid"), 1, Form1->locateOpts))
        return refuse(QStringLiteral("请勾选需要拆分的订单！"));
    if (MemTableEh1->RecNo() == 1)
        return refuse(QStringLiteral("主订单无法被拆分,请选择下面子订单!"));

    editDirty = 1;
    MemTableEh1->First();
    const auto item = [this](const char* column) { return MemTableEh1->FieldByName(field(column))->AsString(); };
    if (ComboBox5->Text().isEmpty()) ComboBox5->SetText(item("品名"));
    if (Edit15->Text().isEmpty()) Edit15->SetText(item("规格"));
    if (Edit6->Text().isEmpty()) Edit6->SetText(item("编码"));
    if (Edit17->Text().isEmpty()) Edit17->SetText(item("单价"));
    if (Edit3->Text().isEmpty()) Edit3->SetText(item("数量"));
    if (ComboBox5->Text().isEmpty())
        return refuse(QStringLiteral("品名必须输入！"), ComboBox5);
    if (Edit9->Text().isEmpty() && Edit11->Text().isEmpty()) Edit9->SetText(QStringLiteral("　"));
    return true;
}

QString TForm10::splitOrderNumber()
{
    // The editor's own numbering, without showing the number or its time.
    const QString number = Edit1->Text();
    const QString created = Edit2->Text();
    newOrderNumber();
    const QString fresh = Edit1->Text();
    Edit1->SetText(number);
    Edit2->SetText(created);
    return fresh;
}

TDataSet* TForm10::splitTarget(TADOQuery* table, const QString& id, bool& appended)
{
    appended = false;
    if (TDataSet* row = orderRow(table, id)) {
        row->Edit();
        return row;
    }
    TADOQuery* list = Form1->ADOQuery1;
    appended = true;
    list->Append();
    list->FieldByName(field("订单号"))->SetAsString(Edit1->Text());
    for (const char* column : {"creatime", "pay_time", "paytime"}) list->FieldByName(field(column))->SetAsString(Edit2->Text());
    list->FieldByName(field("channel"))->SetAsString(QStringLiteral("OTHERS"));
    list->FieldByName(field("statu"))->SetAsString(QStringLiteral("等待发货"));
    return list;
}

QStringList TForm10::writeSplitPass(bool staying, const SplitPart& money, const QString& district, double insured,
                                    QString* partTid)
{
    MemTableEh1->SetFilter(staying ? QStringLiteral("gid=0") : QStringLiteral("gid=1"));
    MemTableEh1->SetFiltered(true);
    const int rows = MemTableEh1->RecordCount();
    int sum = 0;
    for (MemTableEh1->First(); !MemTableEh1->Eof(); MemTableEh1->Next())
        sum += integerOrNull(MemTableEh1->FieldByName(field("数量"))->AsString()).toInt();
    const QString tid = staying ? editTid : splitOrderNumber();
    if (partTid) *partTid = tid;

    const QString province = ComboBox1->Text(), city = ComboBox2->Text(), districtText = ComboBox3->Text();
    const QString street = Edit11->Text(), rest = Edit9->Text();
    const QString address = province + (city == province ? QString() : city) + districtText + street + rest;
    const QString mobile = withoutApostrophes(Edit13->Text()), landline = withoutApostrophes(Edit14->Text());
    const QString phones = Trim(Trim(Edit14->Text()) + QLatin1Char(' ') + Trim(Edit13->Text()));
    const QString prepaid = !CheckBox1->Checked() && CheckBox4->Checked() ? QStringLiteral("d2") : QStringLiteral("fixed");
    auto table = std::make_unique<TADOQuery>();
    QStringList appendedIds;

    int position = 0;
    for (MemTableEh1->First(); !MemTableEh1->Eof(); MemTableEh1->Next()) {
        ++position;
        const bool first = position == 1;
        TField* const name = MemTableEh1->FieldByName(field("品名"));
        TField* const variant = MemTableEh1->FieldByName(field("规格"));
        TField* const code = MemTableEh1->FieldByName(field("编码"));
        TField* const price = MemTableEh1->FieldByName(field("单价"));
        TField* const count = MemTableEh1->FieldByName(field("数量"));
        const QString itemId = MemTableEh1->FieldByName(QStringLiteral("id"))->AsString();
        itemSyncing = 1;
        ComboBox5->SetText(name->AsString());
        Edit15->SetText(variant->AsString());
        Edit17->SetText(price->AsString());
        Edit6->SetText(code->AsString());
        Edit3->SetText(count->AsString());
        itemSyncing = 0;

        bool appended = false;
        TDataSet* row = splitTarget(table.get(), itemId, appended);
        try {
            const auto set = [row](const char* column, const QVariant& value) { row->FieldByName(field(column))->SetValue(value); };
            set("tid", tid);
            set("ordercount", rows);
            set("orderno", position);
            set("gid", first ? 0 : 3);
            if (!staying && first) set("付款方式", tid);
            // The staying rows keep their payment time: a downloaded order's must not
            // become its creation time.
            if (!staying) set("pay_time", row->FieldByName(QStringLiteral("paytime"))->AsString());
            set("buyer_nick", Edit10->Text());
            set("省", province);
            set("城市", city);
            set("区", districtText);
            set("国家", district);
            set("昵称", first ? Edit10->Text() : QString());
            set("姓名", first ? Edit5->Text() : QString());
            if (first) set("name", Edit5->Text());
            set("电话", first ? phones : QString());
            set("保价金额", first ? insured : 0.0);
            set("卖家备注", first ? Edit19->Text() : QString());
            set("手机", mobile);
            set("固话", landline);
            set("地址", first ? address : QString());
            set("town", street);
            set("详细地址", QString(street + rest).replace(QLatin1Char('\''), QLatin1Char('"')));
            set("品名", name->AsString());
            set("规格", variant->AsString());
            set("商家编码", code->AsString());
            set("properties", variant->AsString());
            const QVariant quantity = integerOrNull(count->AsString());
            set("数量", quantity.isValid() ? quantity.toInt() : 1);
            set("总数量", first ? (quantity.isValid() ? sum : 1) : 0);
            set("内件信息", QStringLiteral("-"));
            if (!Trim(price->AsString()).isEmpty()) set("单价", numberOrNull(price->AsString()).toDouble());
            for (int a = 0; a < parcelAmountCount; ++a) set(parcelAmountColumns[a], first ? money.amounts[a] : 0.0);
            const bool collects = first && money.collects;
            set("type", collects ? QStringLiteral("cod") : prepaid);
            set("cod", collects);
            // Only a figure the seller typed is a typed total: the part leaving shows what
            // its orders bring.
            if (!staying) row->FieldByName(QStringLiteral("typedfor"))->Clear();
            row->Post();
        } catch (...) {
            // A refused row is not left half written in the list.
            row->Cancel();
            throw;
        }

        appendedIds << (appended ? row->FieldByName(QStringLiteral("id"))->AsString() : QString());
    }
    return appendedIds;
}

void TForm10::SpeedButton11Click(TObject*)
{
    if (!prepareSplit()) return;

    // The detail address must not repeat what the region boxes and the street hold.
    QString rest = Edit9->Text();
    for (const QString& part : {ComboBox1->Text(), ComboBox2->Text(), ComboBox3->Text(), Edit11->Text()})
        rest = removeFirst(rest, part);
    if (rest != Edit9->Text()) Edit9->SetText(rest);

    // An emptied insured value is none; any other text was refused above.
    const double insured = numberOrNull(Edit8->Text()).toDouble();
    QStringList appendedIds;
    SplitMoney money;
    try {
        // The district's key is read from the region table with the writes: a file
        // held or damaged there is named as at the writes.
        Form1->writeOrders([&] {
            const QString district = districtKey(ComboBox3->Text(), ComboBox2->Text());
            TADOConnection& db = *Form1->ADOConnection2;
            MemTableEh1->SetFilter(QStringLiteral("gid=1"));
            MemTableEh1->SetFiltered(true);
            QSet<qint64> leaving;
            for (MemTableEh1->First(); !MemTableEh1->Eof(); MemTableEh1->Next())
                if (const QVariant id = integerOrNull(MemTableEh1->FieldByName(QStringLiteral("id"))->AsString()); id.isValid())
                    leaving.insert(id.toLongLong());
            const QSet<QString> unknownOrders = ordersOfUnknownMoney(db, editTid);
            money = splitMoney(db, editTid, leaving, numberOrNull(Trim(Edit4->Text())), numberOrNull(Edit16->Text()),
                               CheckBox1->Checked());
            appendedIds = writeSplitPass(true, money.staying, district, insured);
            QString splitTid;
            writeSplitPass(false, money.leaving, district, insured, &splitTid);
            // The rows keep what their orders bring; the money shown on the staying part is
            // the seller's for its orders.
            markTypedTotal(db, editTid, unknownOrders, money.unknown, money.gone);
            // Each part's lines are copied again under the part they now belong to.
            archiveChangedOrder(editTid);
            archiveChangedOrder(splitTid);
        });
    } catch (...) {
        // Nothing was written: the editor shows all of the order's rows again.
        MemTableEh1->SetFiltered(false);
        throw;
    }
    splitDone = 1;
    // The editor shows the order that stays, with its money.
    Edit4->SetText(FloatToStr(money.staying.amounts[SplitPart::paidAt]));
    Edit16->SetText(FloatToStr(money.staying.amounts[SplitPart::postageAt]));

    // A staying row added in the editor now has its order row.
    MemTableEh1->SetFilter(QStringLiteral("gid=0"));
    MemTableEh1->SetFiltered(true);
    for (MemTableEh1->First(); !MemTableEh1->Eof(); MemTableEh1->Next()) {
        const QString id = appendedIds.value(MemTableEh1->RecNo() - 1);
        if (id.isEmpty()) continue;
        MemTableEh1->Edit();
        MemTableEh1->FieldByName(QStringLiteral("id"))->SetAsString(id);
        MemTableEh1->Post();
    }
    MemTableEh1->SetFilter(QStringLiteral("gid=1"));
    MemTableEh1->SetFiltered(true);
    while (!MemTableEh1->IsEmpty()) {
        MemTableEh1->First();
        MemTableEh1->Delete();
    }
    MemTableEh1->SetFiltered(false);
    MemTableEh1->SetFilter(QString());

    Form1->MemTableEh1->Close();
    Form1->MemTableEh1->Open();
    if (Form1->editRecNo > 0) Form1->MemTableEh1->SetRecNo(Form1->editRecNo);
    if (Form1->TabControl5->TabIndex() == 1) Form1->TabControl5->SetTabIndex(-1);

    // The item fields show the order that stays, so that edits typed from here on are
    // saved over it by 确定; the split itself has written everything shown so far.
    MemTableEh1->First();
    loadItemFields();
    editDirty = splitWritten;
}

// ---------------------------------------------------------------- quantity split

void TForm10::Button2Click(TObject*)
{
    // The edited order's row, found by its id: the seller may have moved the order grid
    // to another order since the editor opened.
    auto table = std::make_unique<TADOQuery>();
    TDataSet* row = orderRow(table.get(), MemTableEh1->FieldByName(QStringLiteral("id"))->AsString());
    if (!row) {
        row = Form1->ADOQuery1;
        row->SetRecNo(Form1->MemTableEh1->RecNo());
    }
    const int q = MemTableEh1->FieldByName(field("数量"))->AsInteger();
    const int n = StrToInt(Edit20->Text());
    const int editedBefore = editDirty;
    // Both parcels must hold something.
    if (n < 1 || n >= q) {
        ShowMessage(QStringLiteral("拆分发货数量应小于已有数量！"));
        return;
    }

    // The new row is made from the listed row as it was before it changed.
    const auto before = [row](const char* column) { return row->FieldByName(field(column)); };
    QVariantMap copy;
    for (const char* column :
         {"昵称", "订单号", "buyer_nick", "paytime", "pay_time", "creatime", "退款", "姓名", "电话", "固话", "手机",
          "详细地址", "省", "城市", "区", "town", "地址", "品名", "规格", "properties", "商家编码", "num_iid", "channel",
          "买家留言", "statu", "trade_from", "invoice_name"})
        copy[field(column)] = before(column)->AsString();
    copy[QStringLiteral("name")] = before("姓名")->AsString();
    for (const char* column : {"ordercount", "orderno", "gid"}) copy[field(column)] = before(column)->AsInteger();
    copy[field("单价")] = before("单价")->AsFloat();
    copy[QStringLiteral("type")] = before("type")->Value();
    copy[QStringLiteral("cod")] = before("cod")->Value();
    const QString tid = before("tid")->AsString();
    const QString listedCount = before("数量")->AsString();
    const QString items = before("内件信息")->AsString();
    // What the order brings, each amount from its own column where the row keeps one
    // (a figure typed over it is not the order's money): the two parcels share it by
    // units as a download bringing the order again shares it, so that the split shows
    // no more and no less than the order has. Unit price times units is not that money:
    // a report brings no unit price, and discounts and a changed price leave it apart.
    ParcelAmounts brought{};
    for (int i = 0; i < parcelAmountCount; ++i) {
        TField* own = row->FieldByName(QString::fromUtf8(ownMoneyColumns[i]));
        brought[i] = own->IsNull() ? before(parcelAmountColumns[i])->AsFloat() : own->AsFloat();
    }
    const int rest = q - n;
    constexpr int paidAt = 0, postageAt = 1, collectedAt = 4;
    const double restPaid = shareByUnits(brought[paidAt], rest, q);
    const double restCollected = shareByUnits(brought[collectedAt], rest, q);
    const double listedPaid = restAfterShares(brought[paidAt], restPaid);

    // Shrinking one row and inserting its copy is one change: a failure between the
    // two must not lose the units moved.
    Form1->writeOrders([&] {
        row->Edit();
        row->FieldByName(QStringLiteral("tid"))->SetAsString(tid + QLatin1Char('0'));
        row->FieldByName(field("数量"))->SetAsInteger(n);
        row->FieldByName(field("总数量"))->SetAsInteger(n);
        // The freight and the other charges stay with the listed parcel.
        for (int i = 0; i < parcelAmountCount; ++i) row->FieldByName(field(parcelAmountColumns[i]))->SetAsFloat(brought[i]);
        row->FieldByName(field("付款总额"))->SetAsFloat(listedPaid);
        row->FieldByName(field("代收金额"))->SetAsFloat(restAfterShares(brought[collectedAt], restCollected));
        if (row->FieldByName(field("付款方式"))->AsString().isEmpty())
            row->FieldByName(field("付款方式"))->SetAsString(QStringLiteral("-1"));
        row->FieldByName(field("内件信息"))->SetAsString(replaceCount(items, listedCount, n));
        // The amounts written here are what each of the two parcels brings from now on.
        for (const char* own : ownMoneyColumns) row->FieldByName(QString::fromUtf8(own))->Clear();
        row->FieldByName(QStringLiteral("typedfor"))->Clear();
        row->Post();

        row->Insert();
        for (auto it = copy.cbegin(); it != copy.cend(); ++it) row->FieldByName(it.key())->SetValue(it.value());
        row->FieldByName(QStringLiteral("tid"))->SetAsString(tid + QLatin1Char('1'));
        row->FieldByName(field("数量"))->SetAsInteger(rest);
        row->FieldByName(field("总数量"))->SetAsInteger(rest);
        row->FieldByName(field("内件信息"))->SetAsString(replaceCount(items, listedCount, rest));
        row->FieldByName(field("付款总额"))->SetAsFloat(restPaid);
        row->FieldByName(field("代收金额"))->SetAsFloat(restCollected);
        row->FieldByName(field("付款方式"))->SetAsString(QStringLiteral("-2"));
        row->Post();
        // The listed parcel's copy shows the units it keeps; the new parcel, not printed
        // yet, is a line of its own.
        archiveChangedOrder(tid + QLatin1Char('0'));
    });

    // The editor now holds the listed parcel as written, so that 确定 saves the seller's
    // other changes over it and keeps the split's number, quantity and amount.
    editTid = tid + QLatin1Char('0');
    MemTableEh1->Edit();
    MemTableEh1->FieldByName(field("数量"))->SetAsInteger(n);
    MemTableEh1->Post();
    itemSyncing = 1;
    Edit3->SetText(QString::number(n));
    itemSyncing = 0;
    // A figure typed over the whole order before the split is not this parcel's: 确定
    // saves what the editor shows.
    Edit4->SetText(FloatToStr(listedPaid));
    Edit16->SetText(FloatToStr(brought[postageAt]));

    const int recNo = Form1->MemTableEh1->RecNo();
    Form1->MemTableEh1->Close();
    Form1->MemTableEh1->Open();
    Form1->MemTableEh1->SetRecNo(recNo);
    Panel20->Hide();
    // The split has written everything it shows: with nothing typed before it, 确定 has
    // nothing to save, and saving would take the share the split worked out for a total
    // the seller typed, in a second transaction that a stop could leave undone.
    if (editedBefore != 1) {
        splitDone = 1;
        editDirty = splitWritten;
    }
}
