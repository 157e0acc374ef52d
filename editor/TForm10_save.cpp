// 增单, 确定, 取消 and 清空: the editor's order reaches the order table.
#include "ArchiveTransfer.h"
#include "DatabaseTrouble.h"
#include "Dialogs.h"
#include "FieldNumbers.h"
#include "Gbk.h"
#include "GbkBytes.h"
#include "JetSql.h"
#include "TForm1.h"
#include "TForm10.h"
#include "TForm3.h"
#include "TypedTotal.h"
#include <algorithm>
#include <memory>

namespace {
void refuse(const QString& message, TWinControl* focus)
{
    ShowMessage(message);
    focus->SetFocus();
}

void openOn(TADOQuery* query, const QString& sql)
{
    query->Close();
    query->SQL()->Clear();
    query->SQL()->Add(sql);
    query->Open();
}

// Copies one column out and closes the query, so that a shared query is free for its next user.
QStringList column(TADOQuery* query, const QString& sql, const QString& name)
{
    openOn(query, sql);
    QStringList values;
    for (query->First(); !query->Eof(); query->Next()) values << query->FieldByName(name)->AsString();
    query->Close();
    return values;
}

// Whether the waybill template of that name is a thermal one whose issuer keeps the
// recipient on file (not the carrier's own account): that issuer must hear of a change.
bool issuerKeepsRecipient(TADOQuery* query, const QString& templateName)
{
    openOn(query, QStringLiteral("select group,numbo from report where (group='多打' or group='热敏') and "
                                 "visible>-2 and name=") +
                      jet::quoteLiteral(templateName));
    // The emptiness test comes first, so the fields are read only when a template was found; an
    // unknown name gives false.
    const bool thermal = !query->IsEmpty() &&
                         query->FieldByName(QStringLiteral("group"))->AsString() == QStringLiteral("热敏") &&
                         query->FieldByName(QStringLiteral("numbo"))->AsString() != QStringLiteral("KT");
    query->Close();
    return thermal;
}

QString withoutApostrophes(const QString& text) { return Trim(text).remove(QLatin1Char('\'')); }

// The value's type picks the setter: 0.0 is stored as a float, 0 as an integer, true as a boolean,
// and other types as text. An invalid value clears the column to null.
void setColumn(TDataSet* rows, const char* name, const QVariant& value)
{
    TField* field = rows->FieldByName(QString::fromUtf8(name));
    if (!value.isValid()) return field->Clear();
    switch (value.typeId()) {
    case QMetaType::Double: field->SetAsFloat(value.toDouble()); break;
    case QMetaType::Int: field->SetAsInteger(value.toInt()); break;
    case QMetaType::Bool: field->SetAsBoolean(value.toBool()); break;
    default: field->SetAsString(value.toString());
    }
}

// New rows go to the list; with no list open, to the table.
TDataSet* openEmpty(TADOQuery* table)
{
    // The condition matches no row, yet the result has the table's columns, which is all that
    // Append needs.
    openOn(table, QStringLiteral("select * from shou where 1=0"));
    return table;
}
}

// Finds the stored row for an item id, first in the main window's list and then in the table
// itself. The result belongs to the list or to the caller's query. A later call may move the
// list's cursor or reopen that query, so finish with one row before asking for the next.
TDataSet* TForm10::orderRow(TADOQuery* table, const QString& id)
{
    const QVariant key = integerOrNull(id);
    // An item added in the editor has no id yet; null tells the caller that there is no stored
    // row.
    if (!key.isValid()) return nullptr;
    TADOQuery* list = Form1->ADOQuery1;
    if (list->Active() && list->Locate(QStringLiteral("id"), key, Form1->locateOpts)) return list;
    // A saved row the list no longer shows is still the order's row: it is written
    // where it is, so the order is not duplicated.
    table->SetConnection(Form1->ADOConnection2);
    openOn(table, QStringLiteral("select * from shou where id=") + QString::number(key.toInt()));
    return table->IsEmpty() ? nullptr : table;
}

// Fills the payment columns of one row. The amounts stand on the lead row and further rows get 0,
// so adding up an order's rows counts them once. A lead row with 58 paid, freight 6 and collect
// set gets 付款总额 58, 运费 6, 代收金额 58 and type cod. An empty paid text leaves 付款总额 untouched.
void TForm10::setPayment(const ColumnSetter& set, bool lead, bool collect, const QString& paidText, double freight,
                         const QString& prepaidType)
{
    const QVariant paid = numberOrNull(paidText);
    if (!paidText.isEmpty()) {
        if (!lead) set("付款总额", 0.0);
        else if (paid.isValid()) set("付款总额", paid.toDouble());
    }
    set("运费", lead ? freight : 0.0);
    // With collect set but no readable amount, 代收金额, type and cod keep what they had.
    if (collect) {
        if (paid.isValid()) {
            set("代收金额", paid.toDouble());
            set("type", QStringLiteral("cod"));
            set("cod", true);
        }
    } else {
        set("代收金额", 0.0);
        set("type", prepaidType);
        set("cod", false);
    }
}

// Turns the typed district into the value stored in 国家, by comparing it with the region table's
// districts for the city. The work is done on GBK bytes, where a Chinese character takes two, so 4
// bytes are two characters.
QString TForm10::districtKey(const QString& district, const QString& city)
{
    const QByteArray cityBytes = toGbk(city);
    QByteArray prefix = gbk::cut(cityBytes, 1, 4);
    // Two characters do not tell these cities apart: 张家口, 张家港 and 张家界 share 张家. The third
    // character is taken as well.
    if (prefix == toGbk(QStringLiteral("张家")) || prefix == toGbk(QStringLiteral("阿拉")))
        prefix = gbk::cut(cityBytes, 1, 6);
    const QStringList areas = column(Form1->ADOQuery3,
                                     QStringLiteral("select 地区 from code where 城市") +
                                         jet::likeText(fromGbk(prefix), jet::LikeMatch::StartsWith),
                                     QStringLiteral("地区"));
    const QByteArray districtBytes = toGbk(district);
    bool matched = false;
    if (!district.isEmpty()) {
        // A district matches when it contains the first two characters of a listed one, so 海淀
        // matches 海淀区.
        for (const QString& area : areas)
            if (gbk::pos(districtBytes, gbk::cut(toGbk(area), 1, 4)) > 0) {
                matched = true;
                break;
            }
    }
    // With no match the second listed district is used, the first when there is just one, and an
    // empty text when the city has none.
    if (!matched) return areas.size() > 1 ? areas[1] : areas.value(0);
    // A full listed name is returned unchanged. Another matching text is cut to its first two
    // characters: 海淀 stays 海淀 even though the table says 海淀区.
    if (areas.contains(district)) return district;
    return fromGbk(gbk::cut(districtBytes, 1, 4));
}

// Empty is accepted here, since the callers check separately that a mobile or landline number is
// present. Otherwise the text must start with 1 and have 11 bytes without its blanks; a text
// containing a slash or a blank passes at any length.
bool TForm10::mobileValid(const QString& mobile)
{
    if (mobile.isEmpty()) return true;
    if (!mobile.startsWith(QLatin1Char('1'))) return false;
    const QString joined = QString(mobile).remove(QLatin1Char(' '));
    return toGbk(joined).size() == 11 || mobile.contains(QLatin1Char('/')) || mobile.contains(QLatin1Char(' '));
}

// The phone is the key: a known phone gets the typed name, an unknown one becomes a new sender.
// Returns whether the phone was already there. The query and ComboBox4 are changed together,
// because a sender's list index is taken from its record number.
bool TForm10::storeSender()
{
    const QString phone = Trim(Edit7->Text());
    const QString name = Trim(ComboBox4->Text());
    if (ADOQuery2->Locate(QStringLiteral("sendphone"), phone, Form1->locateOpts)) {
        ADOQuery2->Edit();
        ADOQuery2->FieldByName(QStringLiteral("sendname"))->SetAsString(name);
        ADOQuery2->Post();
        const int index = ADOQuery2->RecNo() - 1;
        ComboBox4->Items()->SetStrings(index, name);
        ComboBox4->SetItemIndex(index);
        return true;
    }
    ADOQuery2->Append();
    ADOQuery2->FieldByName(QStringLiteral("sendphone"))->SetAsString(phone);
    ADOQuery2->FieldByName(QStringLiteral("sendname"))->SetAsString(name);
    ADOQuery2->Post();
    ComboBox4->Items()->Add(name);
    return false;
}

// Finishes an edit still open in the item grid and reloads the fields, so that the checks and the
// save see the value just typed.
void TForm10::commitItemCell()
{
    if (MemTableEh1->Active() && MemTableEh1->CheckBrowseMode()) loadItemFields();
}

void TForm10::SpeedButton6Click(TObject*) { addOrder(); }

// The result stays false unless storeOrder runs to its end, so a database error reads as not
// saved, like a refused order.
bool TForm10::addOrder()
{
    bool stored = false;
    onProgramDatabases([&] { stored = storeOrder(); });
    return stored;
}

// Checks the fields, brings them in line with the first item row, writes the item rows in one
// writeOrders call and then prepares the window for the next order. With saveOnClose at 0 it adds
// an order; otherwise it saves the opened one in place. False means refused, with the message
// already shown.
bool TForm10::storeOrder()
{
    QString created = Edit2->Text();
    // Dates typed with slashes or dots are brought to hyphens before parsing, and the field then
    // shows the one format that is stored.
    created.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('.'), QLatin1Char('-'));
    try {
        Edit2->SetText(FormatDateTime(QStringLiteral("yyyy-MM-dd HH:mm:ss"), StrToDateTime(created)));
    } catch (const Exception&) {
        refuse(QStringLiteral("日期时间格式错误！"), Edit2);
        return false;
    }
    if (Edit5->Text().isEmpty()) return refuse(QStringLiteral("收件人必须输入！"), Edit5), false;
    if (ComboBox1->Text().isEmpty()) return refuse(QStringLiteral("省份必须输入！"), ComboBox1), false;
    Edit13->SetText(Trim(Edit13->Text()));
    if (Edit13->Text().isEmpty() && Trim(Edit14->Text()).isEmpty())
        return refuse(QStringLiteral("手机和固话必须至少输入一个！"), Edit13), false;
    if (!mobileValid(Edit13->Text())) return refuse(QStringLiteral("手机号录入有误！"), Edit13), false;
    // Must come before the writing: there an unreadable amount would turn into 0 without a word.
    if (refuseUnreadableMoney()) return false;

    TForm1* main = Form1;
    // Adding from an opened order needs a fresh number before the rows are written, as a copied
    // row takes its tid and 订单号 from Edit1.
    if (main->editOrderId != 0 && saveOnClose == 0) newOrderNumber();
    commitItemCell();

    // The first row and the fields are matched in one of two directions. If the row has a name, it
    // fills only the fields left empty; if it has none, or there is no row, the fields are written
    // into it.
    MemTableEh1->First();
    const QString firstName = MemTableEh1->FieldByName(QStringLiteral("品名"))->AsString();
    if (!firstName.isEmpty()) {
        const std::pair<TEdit*, const char*> fills[] = {{Edit15, "规格"}, {Edit6, "编码"}, {Edit17, "单价"}, {Edit3, "数量"}};
        if (ComboBox5->Text().isEmpty()) ComboBox5->SetText(firstName);
        for (const auto& [edit, name] : fills)
            if (edit->Text().isEmpty()) edit->SetText(MemTableEh1->FieldByName(QString::fromUtf8(name))->AsString());
    } else if (!ComboBox5->Text().isEmpty()) {
        const QVariant price = numberOrNull(Edit17->Text());
        const QVariant quantity = integerOrNull(Edit3->Text());
        // Keeps MemTableEh1AfterInsert from cancelling the appended row.
        itemSyncing = 1;
        if (MemTableEh1->IsEmpty()) MemTableEh1->Append();
        else MemTableEh1->Edit();
        MemTableEh1->FieldByName(QStringLiteral("品名"))->SetAsString(Trim(ComboBox5->Text()));
        MemTableEh1->FieldByName(QStringLiteral("规格"))->SetAsString(Trim(Edit15->Text()));
        MemTableEh1->FieldByName(QStringLiteral("编码"))->SetAsString(Trim(Edit6->Text()));
        MemTableEh1->FieldByName(QStringLiteral("单价"))->SetAsFloat(price.isValid() ? price.toDouble() : 0);
        MemTableEh1->FieldByName(QStringLiteral("数量"))->SetAsInteger(quantity.isValid() ? quantity.toInt() : 1);
        MemTableEh1->Post();
        itemSyncing = 0;
    }
    // Checked this late because the name may just have been filled in from the first item row.
    if (ComboBox5->Text().isEmpty()) return refuse(QStringLiteral("品名必须输入！"), ComboBox5), false;
    // From here on SpeedButton10Click closes through SpeedButton8Click, so the main window's order
    // list is brought up to date.
    orderAdded = 1;

    // Senders are looked up by phone, so a name without a phone is not stored.
    if (!Trim(Edit7->Text()).isEmpty()) storeSender();
    // A full-width blank stands in when both address parts are empty, so 详细地址 is not written
    // empty.
    if (Edit9->Text().isEmpty() && Edit11->Text().isEmpty()) Edit9->SetText(QStringLiteral("　"));

    const QString key = districtKey(ComboBox3->Text(), ComboBox2->Text());
    const int count = MemTableEh1->RecordCount();
    // Total quantity over the items, written to the head row's 总数量; further rows get 0 there.
    int sum = 0;
    for (MemTableEh1->First(); !MemTableEh1->Eof(); MemTableEh1->Next())
        sum += MemTableEh1->FieldByName(QStringLiteral("数量"))->AsInteger();

    auto table = std::make_unique<TADOQuery>();
    table->SetConnection(main->ADOConnection2);
    TADOQuery* list = main->ADOQuery1;
    // A crash part-way must not leave an order with its head row new and its further
    // rows old: the merge pass would make two parcels of it.
    // 增单 on a one-item order opened for editing makes a new order of it: the stored
    // order is left as it is.
    const bool savesStoredOrder = main->editOrderId != 0 && (count >= 2 || saveOnClose != 0);
    Form1->writeOrders([&] {
        std::optional<ParcelAmounts> unknownMoney;
        // Both calls belong before the loop, while the stored rows still hold their old amounts;
        // the result is passed to markTypedTotal once the new ones are written.
        if (savesStoredOrder) {
            keepOwnMoney(*main->ADOConnection2, editTid);
            unknownMoney = unknownMoneyBeforeSave(*main->ADOConnection2, editTid);
        }
        for (MemTableEh1->First(); !MemTableEh1->Eof(); MemTableEh1->Next()) {
            const int position = MemTableEh1->RecNo();
            const bool head = position == 1;
            // The columns below are filled from the edit fields, so with several items each row is
            // loaded into them in turn. itemSyncing stops the change handlers from writing back
            // into the table being walked. A single item already agrees with its fields.
            if (count >= 2) {
                itemSyncing = 1;
                ComboBox5->SetText(MemTableEh1->FieldByName(QStringLiteral("品名"))->AsString());
                Edit15->SetText(MemTableEh1->FieldByName(QStringLiteral("规格"))->AsString());
                Edit17->SetText(MemTableEh1->FieldByName(QStringLiteral("单价"))->AsString());
                Edit6->SetText(MemTableEh1->FieldByName(QStringLiteral("编码"))->AsString());
                Edit3->SetText(MemTableEh1->FieldByName(QStringLiteral("数量"))->AsString());
                itemSyncing = 0;
            }

            TDataSet* target = nullptr;
            bool copy = false;
            // For a new order no row is looked up, so its items are appended. When an opened order
            // of two items gained a third, the first two are found by id and edited, and the
            // third, without an id, is appended under the same tid.
            if (main->editOrderId != 0) {
                target = orderRow(table.get(), MemTableEh1->FieldByName(QStringLiteral("id"))->AsString());
                // 增单 on a one-item order opened for editing makes a new order of it.
                copy = target && saveOnClose == 0 && count < 2;
                if (copy) target = nullptr;
            }
            if (!target) {
                // Appending to the open list puts the new row in the main window's view at once.
                target = list->Active() ? static_cast<TDataSet*>(list) : openEmpty(table.get());
                target->Append();
                // A copy gets the new number as its tid, which keeps it apart from the stored
                // order; an item added to an existing order takes that order's tid.
                setColumn(target, "tid", copy ? Edit1->Text() : editTid);
                setColumn(target, "订单号", Edit1->Text());
                setColumn(target, "statu", QStringLiteral("等待发货"));
                setColumn(target, "channel", QStringLiteral("OTHERS"));
                // A saved order keeps its payment time: only a new row takes the creation time.
                setColumn(target, "pay_time", Trim(Edit2->Text()));
                setColumn(target, "paytime", Trim(Edit2->Text()));
            } else {
                target->Edit();
                setColumn(target, "tid", editTid);
            }
            // Recipient name, full address, remark, insured amount and total quantity are filled
            // on the head row and left blank or 0 on the others. Region, phone columns, sender and
            // item details are written to each row.
            auto set = [target](const char* name, const QVariant& value) { setColumn(target, name, value); };
            const QString province = ComboBox1->Text();
            const QString city = ComboBox2->Text();
            const QString district = ComboBox3->Text();
            const QVariant quantity = integerOrNull(Edit3->Text());
            const QString paidText = Trim(Edit4->Text());
            const QString priceText = Trim(Edit17->Text());

            set("gid", head ? 0 : 3);
            set("ordercount", count);
            set("orderno", position);
            set("buyer_nick", Edit10->Text());
            set("省", province);
            set("城市", city);
            set("区", district);
            set("国家", key);
            set("creatime", Trim(Edit2->Text()));
            set("昵称", head ? Edit10->Text() : QString());
            set("姓名", head ? Edit5->Text() : QString());
            // Every row carries the merge key, as a download writes it: rows without it would
            // be grouped apart by the merge pass, tearing the order in two.
            set("name", Edit5->Text());
            set("电话", head ? Trim(Trim(Edit14->Text()) + QLatin1Char(' ') + Trim(Edit13->Text())) : QString());
            set("保价金额", head ? numberOrNull(Edit8->Text()).toDouble() : 0.0);
            set("卖家备注", head ? Edit19->Text() : QString());
            set("手机", withoutApostrophes(Edit13->Text()));
            set("固话", withoutApostrophes(Edit14->Text()));
            // The town comes before the detail. In 地址 a city equal to its province is written
            // once: 北京市, 北京市 and 海淀区 give 北京市海淀区, followed by the street.
            const QString street = Edit11->Text() + Edit9->Text();
            set("地址", head ? (province == city ? province : province + city) + district + street : QString());
            set("town", Edit11->Text());
            set("详细地址", QString(street).replace(QLatin1Char('"'), QStringLiteral("〞")));
            set("品名", ComboBox5->Text());
            set("规格", Edit15->Text());
            set("商家编码", Edit6->Text());
            set("properties", Edit15->Text());
            set("sendname", Trim(ComboBox4->Text()));
            set("sendphone", Trim(Edit7->Text()));
            set("数量", quantity.isValid() ? quantity.toInt() : 1);
            set("总数量", head ? (quantity.isValid() ? sum : 1) : 0);
            set("内件信息", QStringLiteral("-"));
            // An empty price leaves 单价 as stored, or unset in a new row.
            if (!priceText.isEmpty()) set("单价", numberOrNull(priceText).toDouble());
            // Cash on delivery applies to the head row alone. When it is ticked, CheckBox4 has no
            // effect, because the prepaid type is used only without collection.
            setPayment(set, head, head && CheckBox1->Checked(), paidText, numberOrNull(Edit16->Text()).toDouble(),
                       head && CheckBox4->Checked() ? QStringLiteral("d2") : QStringLiteral("fixed"));
            try {
                target->Post();
            } catch (...) {
                // A row the file refused must not linger in edit state: the next cursor move
                // would post it behind the seller's back, beside the order typed again.
                target->Cancel();
                // Passing the exception on ends the writeOrders block, so the rows after this one
                // are not written and the form is not cleared.
                throw;
            }
        }
        if (savesStoredOrder) {
            markTypedTotal(*main->ADOConnection2, editTid, {}, unknownMoney);
            // The archive copy is out of date: the history transfer copies the order
            // again, line by line, and keeps the copies of its lines purged here
            // meanwhile. Marked with the change, so that no stop between the two leaves a
            // changed order that the start-up purge takes for archived.
            archiveChangedOrder(editTid);
        }
    });

    if (main->clearPasteAfterAdd == 1) Memo1->Clear();
    // After an add the window stays ready for another order. For a new order editTid must follow
    // the new number, or the next order's rows would be stored under the previous tid.
    if (saveOnClose == 0) {
        newOrderNumber(main->editOrderId != 0 ? 1 : 0);
        if (main->editOrderId == 0) editTid = Edit1->Text();
    }
    clearRecipient();
    // Item fields return to the same defaults as in SpeedButton7Click: quantity 1, insured amount
    // 0, freight 0 and discount 100.
    if (main->clearItemAfterAdd == 1) {
        ComboBox5->SetText(QString());
        for (TEdit* e : {Edit15, Edit17, Edit6, Edit4}) e->Clear();
        Edit3->SetText(QStringLiteral("1"));
        Edit8->SetText(QStringLiteral("0"));
        Edit16->SetText(QStringLiteral("0"));
        Edit18->SetText(QStringLiteral("100"));
    }
    if (saveOnClose == 0) {
        // This is the main window's table, not the editor's own member of the same name.
        main->MemTableEh1->Close();
        main->MemTableEh1->Open();
    }
    if (main->editOrderId == 0) {
        const int tab = main->TabControl2->TabIndex();
        // After a new order, tab 2 and the tabs beyond 3 switch to tab 1; tabs 0, 1 and 3 stay
        // selected.
        if (tab == 2 || tab > 3) {
            main->TabControl2->SetTabIndex(1);
            main->TabControl2Change(main->TabControl2);
        }
    }
    if (main->TabControl5->TabIndex() > 0) main->TabControl5->SetTabIndex(-1);
    return true;
}

// Returns true when an amount was refused. Empty fields pass, and the check stops at the first
// unreadable one, which gets the focus.
bool TForm10::refuseUnreadableMoney()
{
    const std::pair<TEdit*, const char*> fields[] = {{Edit17, "单价"}, {Edit16, "运费"}, {Edit8, "保价"}, {Edit4, "实收总额"}};
    for (const auto& [edit, name] : fields) {
        if (Trim(edit->Text()).isEmpty() || numberOrNull(edit->Text()).isValid()) continue;
        refuse(QStringLiteral("%1只能填数字，小数点用“.”：%2").arg(QString::fromUtf8(name), edit->Text()), edit);
        return true;
    }
    return false;
}

// Saves the order if there is something to save, closes the editor and runs the main window's
// merge pass. Any refusal returns before Hide, so the window stays open.
void TForm10::SpeedButton8Click(TObject*)
{
    TForm1* main = Form1;
    commitItemCell();
    // With all four recipient fields empty there is no order to save and the closing goes straight
    // on.
    if (!Edit5->Text().isEmpty() || !ComboBox1->Text().isEmpty() || !Trim(Edit13->Text()).isEmpty() ||
        !Trim(Edit14->Text()).isEmpty()) {
        if (Trim(ComboBox5->Text()).isEmpty()) return ShowMessage(QStringLiteral("品名必须输入！"));
        if (Trim(ComboBox1->Text()).isEmpty()) return ShowMessage(QStringLiteral("省份必须输入！"));
        if (Trim(Edit5->Text()).isEmpty()) return ShowMessage(QStringLiteral("收件人必须输入！"));
        if (Trim(Edit13->Text()).isEmpty() && Trim(Edit14->Text()).isEmpty())
            return ShowMessage(QStringLiteral("手机和固话必须至少输入一个！"));
        if (!mobileValid(Edit13->Text())) return refuse(QStringLiteral("手机号录入有误！"), Edit13);
        // Makes storeOrder write to the stored rows instead of copying a one-item order. It must
        // be back at 0 on both ways out, or a later add would overwrite the opened order.
        saveOnClose = 1;
        // A refused order stays in the window with everything the seller typed.
        bool saved = true;
        // After 分单 only what was changed since needs saving.
        if (editDirty == 1 || (editDirty > 0 && splitDone == 0)) {
            saved = false;  // also when a database error ends the save
            RunHandler([&] { saved = addOrder(); });
        }
        if (!saved) {
            saveOnClose = 0;
            return;
        }
    }
    saveOnClose = 0;
    if (main->SpeedButton1->Tag() != 1) main->SpeedButton1Click(main->SpeedButton1);

    // A changed order that already has a 快递单号 goes on to N12Click, provided its template passes
    // issuerKeepsRecipient.
    if (editDirty > 0 && main->editOrderId != 0 && main->MemTableEh1->Active() && !main->MemTableEh1->IsEmpty()) {
        TDataSet* head = main->MemTableEh1;
        if (!head->FieldByName(QStringLiteral("快递单号"))->AsString().isEmpty() &&
            issuerKeepsRecipient(main->ADOQuery3, head->FieldByName(QStringLiteral("快递"))->AsString()))
            main->N12Click(SpeedButton8);
    }
    // Set on each completed close, whether or not a field handler had asked for the merge.
    main->mergePending = 1;
    Hide();
    Form3->showBusy(QStringLiteral("正在处理，请稍等..."));
    main->jont();
    Form3->Hide();
    // The list may be shorter than when the order was opened: with editRecNo 12 and 9 rows left,
    // row 9 is selected.
    if (main->editRecNo > 0 && main->MemTableEh1->Active() && !main->MemTableEh1->IsEmpty())
        main->MemTableEh1->SetRecNo(std::min(main->editRecNo, main->MemTableEh1->RecordCount()));
}

void TForm10::SpeedButton10Click(TObject*)
{
    // Once an item was deleted or an order added, the order table has already changed, so closing
    // needs the merge pass as well.
    if (itemDeleted == 1 || orderAdded == 1) {
        SpeedButton8Click(SpeedButton8);  // hides the window unless the order is refused
        return;
    }
    Hide();
}

// Resets the fields without deleting an item row. Discount 100 and freight 0 make the total
// formula give the plain sum of the items.
void TForm10::SpeedButton7Click(TObject*)
{
    for (TEdit* e : {Edit10, Edit5, Edit6, Edit13, Edit11, Edit14, Edit9, Edit19, Edit15, Edit17, Edit4, Edit7}) e->Clear();
    for (TComboBox* c : {ComboBox1, ComboBox2, ComboBox3, ComboBox5, ComboBox4}) c->SetText(QString());
    Memo1->Clear();
    Edit18->SetText(QStringLiteral("100"));
    Edit8->SetText(QStringLiteral("0"));
    Edit16->SetText(QStringLiteral("0"));
    Edit3->SetText(QStringLiteral("1"));
    CheckBox1->SetChecked(false);
    CheckBox4->SetChecked(false);
}
