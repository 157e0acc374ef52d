#include "NumberRequest.h"
#include "ADODB.h"
#include "Gbk.h"
#include "IdHTTP.h"
#include "ServiceAddress.h"
#include <QStringDecoder>
#include "MemTableEh.h"
#include "TForm1.h"
#include "TForm2.h"
#include "WaybillChannel.h"

namespace {
QString column(TDataSet* row, const char* name) { return row->FieldByName(QString::fromUtf8(name))->AsString(); }
void setColumn(TDataSet* row, const char* name, const QByteArray& gbk)
{
    row->FieldByName(QString::fromUtf8(name))->SetAsString(fromGbk(gbk));
}
}  // namespace

QString requestItemText(TDataSet* order)
{
    QString text;
    if (Form1->CheckBox40->Checked()) text += column(order, "品名");
    if (Form1->CheckBox41->Checked()) text += QLatin1Char(' ') + column(order, "规格");
    if (Form1->CheckBox42->Checked()) text += column(order, "商家编码");
    if (Form1->CheckBox43->Checked()) text += QLatin1Char('*') + column(order, "数量");
    return text.isEmpty() ? QStringLiteral("001") : text;
}

std::optional<QByteArray> postNumberRequest(int channel, const QByteArray& credential, const QByteArray& message,
                                            int attempts)
{
    for (int attempt = 0; attempt < attempts; ++attempt) {
        try {
            if (channel == 1)
                return Form1->IdHTTP1->Post(Form1->Label61->Caption() + QStringLiteral("waybgeta1.jsp"),
                                            "sess=" + credential + "&argu=" + message);
            return Form1->IdHTTP1->Post(ServiceAddress(Service::Gateway) + QStringLiteral("gateway/link.do"),
                                        linkEnvelope(credential, message, "TMS_WAYBILL_GET"));
        } catch (const EHttpError&) {
        }
    }
    return std::nullopt;
}

QByteArray squeezedKdnAnswer(const QString& answer)
{
    QByteArray text = toGbk(answer);
    text.replace(" ", "").replace("\\", "");
    return text;
}

void writeMarks(TDataSet* order, const WaybillMarks& marks)
{
    if (marks.destination) setColumn(order, "目的地", *marks.destination);
    if (marks.destinationCode) setColumn(order, "目的地编码", *marks.destinationCode);
    if (marks.hub) setColumn(order, "集包地", *marks.hub);
    if (marks.hubCode) setColumn(order, "集包地编码", *marks.hubCode);
}

void writeNumber(TDataSet* order, const QByteArray& number, const QString& carrierName)
{
    if (order->FieldByName(QStringLiteral("重量"))->AsInteger() < 2) setColumn(order, "快递单号", number);
    order->FieldByName(QStringLiteral("快递"))->SetAsString(carrierName);
}

QByteArray withoutLeadingBlanks(const QByteArray& answer)
{
    qsizetype lead = 0;
    while (lead < answer.size() && static_cast<unsigned char>(answer[lead]) <= ' ') ++lead;
    return answer.mid(lead);
}

void writeTemplateColumn(const char* name, const QVariant& value)
{
    const QString field = QString::fromUtf8(name);
    Form2->MemTableEh1->Edit();
    Form2->MemTableEh1->FieldByName(field)->SetValue(value);
    Form2->MemTableEh1->Post();
    Form2->syncQuery();
    Form2->ADOQuery1->Edit();
    Form2->ADOQuery1->FieldByName(field)->SetValue(value);
    Form2->ADOQuery1->Post();
}

QString readableAnswer(const QByteArray& answer)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(answer);
    return utf8.hasError() ? fromGbk(answer) : text;
}

bool answerSays(const QByteArray& answer, const QString& words)
{
    return answer.contains(toGbk(words)) || answer.contains(words.toUtf8());
}

void copyToGrid(std::initializer_list<const char*> columns)
{
    TDataSet* grid = Form1->MemTableEh1;
    grid->Edit();
    for (const char* c : columns)
        grid->FieldByName(QString::fromUtf8(c))->SetValue(Form1->ADOQuery1->FieldByName(QString::fromUtf8(c))->Value());
    grid->Post();
}

QString templateTabCaption()
{
    TTabControl* tabs = Form1->TabControl1;
    return tabs->TabIndex() < 0 ? QString() : tabs->Tabs()->Strings(tabs->TabIndex());
}
