/*
 * Takes a waybill number request from the current order row to the carrier's answer, and holds
 * what surrounds it: item text, credential, transport, journal and messages to the seller. A
 * caller looks for an earlierAnswer first and posts only when there is none. Once a number is read
 * from the answer, journalGiven notes it before the order row is edited, so a write that fails
 * does not lose it. The helpers take their state from Form1 and Form2, acting on whichever row is
 * current there, so callers position the queries and the grid beforehand.
 */
#include "NumberRequest.h"
#include "ADODB.h"
#include "Dialogs.h"
#include "Gbk.h"
#include "IdHTTP.h"
#include "NumberServiceMessage.h"
#include "NumbersInFile.h"
#include "ProgramDir.h"
#include "RelayForm.h"
#include "MemTableEh.h"
#include "TForm1.h"
#include "TForm2.h"
#include "WaybillChannel.h"
#include "WaybillSenders.h"

namespace {
const QString InfoCaption = QStringLiteral("提示信息");
QString column(TDataSet* row, const char* name) { return row->FieldByName(QString::fromUtf8(name))->AsString(); }
}  // namespace

// With all four boxes checked, 品名 "Cup", 规格 "Red", 商家编码 "A7" and 数量 2 give "Cup RedA7*2". The
// blank and the asterisk go in even when their column is empty, so "001" comes only when neither
// of those two boxes is checked and the other parts are empty.
QString requestItemText(TDataSet* order)
{
    QString text;
    if (Form1->CheckBox40->Checked()) text += column(order, "品名");
    if (Form1->CheckBox41->Checked()) text += QLatin1Char(' ') + column(order, "规格");
    if (Form1->CheckBox42->Checked()) text += column(order, "商家编码");
    if (Form1->CheckBox43->Checked()) text += QLatin1Char('*') + column(order, "数量");
    return text.isEmpty() ? QStringLiteral("001") : text;
}

QString numberRequestUrl(int channel)
{
    return channel == 1 ? Form1->Label61->Caption() + QStringLiteral("waybgeta1.jsp") : gatewayUrl();
}

std::optional<QByteArray> numberCredential(int channel, TDataSet* shops)
{
    if (channel == 1) return toGbk(column(shops, "sess"));
    return gatewayProviderId(column(shops, "sesst"));
}

// The first answer that arrives ends the loop, whatever it says: a refusal by the carrier is not
// retried here, only a failed transfer. Exceptions other than EHttpError pass to the caller.
std::optional<QByteArray> postNumberRequest(int channel, const QByteArray& credential, const QByteArray& message,
                                            int attempts)
{
    for (int attempt = 0; attempt < attempts; ++attempt) {
        try {
            if (channel == 1) return Form1->IdHTTP1->Post(numberRequestUrl(channel), relayGbkForm({{"sess", credential}, {"argu", message}}));
            // The gateway's answer in GBK, as the relay's and as the print library reads it.
            return toGbk(fromUtf8OrGbk(Form1->IdHTTP1->Post(numberRequestUrl(channel),
                                                            linkEnvelope(credential, message, "TMS_WAYBILL_GET"))));
        } catch (const EHttpError&) {
        }
    }
    return std::nullopt;
}

QString unsavedNumberNote(const QString& tid, const QByteArray& number, bool noted)
{
    const QString given = QStringLiteral("快递公司已为订单%1给出单号：%2，该单号未能保存。\n").arg(tid, fromGbk(number));
    // With the number noted, the next request will find it in the journal; without, only the
    // seller can carry it over, so the text repeats the number to type in.
    if (noted) return given + QStringLiteral("数据库文件可用后再次获取单号时会用它，不会另取单号；也可用“录入单号”填入。");
    return given + QStringLiteral("程序文件夹也未能记下它，再次获取单号会另取一个新单号；请用“录入单号”填入%1。").arg(fromGbk(number));
}

NumberJournal numberJournal() { return NumberJournal(exeDir()); }

GivenNumber numberAsked(TDataSet* order, const QByteArray& carrier, int channel, const WaybillOrder& asked)
{
    // Number and answer stay empty here; journalGiven fills them once the carrier has replied.
    return {fromGbk(carrier), QString(), column(order, "tid"), channel, recipientKey(asked), QByteArray()};
}

QString numbersInFile(const QString& tid)
{
    // A query of its own leaves the list query and its current row untouched.
    TADOQuery rows;
    rows.SetConnection(Form1->ADOConnection2);
    return orderNumbersInFile(&rows, tid);
}

std::optional<QByteArray> earlierAnswer(const GivenNumber& asked)
{
    // The file lookup is handed over as a function, for the journal to call.
    const EarlierNumber earlier = numberJournal().earlierFor(asked, [&] { return numbersInFile(asked.tid); });
    if (!earlier.unused.isEmpty()) ShowMessage(earlier.unused);
    return earlier.answer;
}

// `asked` is a copy, so the caller's record stays without number and answer and can still be used
// for the later taken call.
bool journalGiven(GivenNumber asked, const QByteArray& number, const QByteArray& answer)
{
    asked.number = fromGbk(number);
    asked.answer = answer;
    return numberJournal().give(asked);
}

void writeTemplateColumn(const char* name, const QVariant& value)
{
    const QString field = QString::fromUtf8(name);
    Form2->MemTableEh1->Edit();
    Form2->MemTableEh1->FieldByName(field)->SetValue(value);
    Form2->MemTableEh1->Post();
    // The second edit lands on whatever row the query is on, so syncQuery has to come before it.
    Form2->syncQuery();
    Form2->ADOQuery1->Edit();
    Form2->ADOQuery1->FieldByName(field)->SetValue(value);
    Form2->ADOQuery1->Post();
}

void copyToGrid(std::initializer_list<const char*> columns)
{
    // Neither side is moved: grid and query must already stand on the same order row, or one
    // order's values land in another.
    TDataSet* grid = Form1->MemTableEh1;
    grid->Edit();
    for (const char* c : columns)
        grid->FieldByName(QString::fromUtf8(c))->SetValue(Form1->ADOQuery1->FieldByName(QString::fromUtf8(c))->Value());
    grid->Post();
}

QString templateTabCaption()
{
    TTabControl* tabs = Form1->TabControl1;
    // A tab index of -1 means no tab is selected, and there is no caption to read.
    return tabs->TabIndex() < 0 ? QString() : tabs->Tabs()->Strings(tabs->TabIndex());
}

void reportNumberFailure(const QByteArray& answer)
{
    TForm1* main = Form1;
    auto orderColumn = [main](const char* name) { return column(main->ADOQuery1, name); };
    // Gaps in the order row are tested before the answer is read, so an empty 省 is reported even
    // when the answer names another cause. An answer that matches none of the known phrases is
    // shown as it came.
    if (orderColumn("省").isEmpty()) {
        ShowMessage(QStringLiteral("单号获取失败！省份必须输入。"));
        main->MenuItem3Click(main);
    } else if (orderColumn("详细地址").isEmpty()) {
        ShowMessage(QStringLiteral("单号获取失败！具体地址必须输入。"));
        main->MenuItem3Click(main);
    } else if (answer.contains("waybill account not enough")) {
        ShowMessage(QStringLiteral("单号获取失败！请检查可用单号数量。"));
        main->N3Click(main);
    } else if (answer.contains("shipping address cannot match any service")) {
        main->waybserch();
        ShowMessage(QStringLiteral("发货地址已更改，请重试！"));
    } else if (answer.contains("Invalid session")) {
        ShowMessage(QStringLiteral("店铺授权已失效或尚未获取，请在基础设置中重新获取授权！"));
    } else if (answerSays(answer, QStringLiteral("鉴权失败"))) {
        Application->MessageBox(QStringLiteral("软件非淘电子面单授权失效，请在基础设置中重新获取授权！"), InfoCaption, MB_OK);
        openAuthorisationWindow();
    } else {
        ShowMessage(fromUtf8OrGbk(answer));
    }
}

void reportPostFailure(int channel)
{
    const QString url = numberRequestUrl(channel);
    if (channel == 1)
        Application->MessageBox(numberRequestFailureMessage(url, QStringLiteral("数据获取失败！请检查网络是否已连接？")), InfoCaption, MB_OK);
    else
        ShowMessage(numberRequestFailureMessage(url, QStringLiteral("请检查网络是否已连接？")));
}
