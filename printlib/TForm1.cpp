/*
 * Builds the window's queries, report, HTTP client and buttons, and readies them for a job.
 * storeCall keeps the call's arguments, FormCreate opens the connection with one of them, and
 * prepareJob closes the sets a new job must read afresh and finds the shop row. A waybill or
 * delivery-note job then calls openWaybillTemplate or openNoteTemplate, which go to the template
 * row, name its section and load its file into the report. Row numbers count from 1 in each
 * query's own order, so changing a query's text can change which row a number means.
 */
#include "TForm1.h"
#include "ConnectionStrings.h"
#include "Gbk.h"
#include "ProgramDir.h"
#include "ServiceAddress.h"
#include "TimeBase.h"
#include <QFileInfo>

TForm1* Form1 = nullptr;

namespace {
// The query is only given its text here; it is opened later, once FormCreate has connected.
TADOQuery* makeQuery(TForm1* form, TADOConnection* connection, const QString& sql)
{
    auto* query = new TADOQuery(form);
    query->SetConnection(connection);
    query->SQL()->SetText(sql);
    return query;
}

TButton* makeButton(TForm1* form, const QString& caption, TNotifyEvent handler)
{
    auto* button = new TButton(form);
    button->SetParent(form);
    button->SetCaption(caption);
    button->OnClick = std::move(handler);
    return button;
}
}

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form1"));
    ADOConnection1 = new TADOConnection(this);
    ADOConnection1->SetLoginPrompt(false);
    // Deny-none sharing lets other connections read and write the same database while this one is
    // open.
    ADOConnection1->SetMode(TConnectMode::cmShareDenyNone);
    ADOQuery1 = makeQuery(this, ADOConnection1, QStringLiteral("select * from shou"));
    ADOQuery2 = makeQuery(this, ADOConnection1,
                          QStringLiteral("select name,id,group,numbo,typtext1,typtext2,typtext3,code from report "
                                         "where (group='多打' or group='热敏') and visible>-2 order by sort"));
    ADOQuery3 = makeQuery(this, ADOConnection1,
                          QStringLiteral("select 姓名,地址,电话,签名,单位名称,始发地,自定义1,自定义2,固话,手机,网点,网址,备注,"
                                         "用户名,sess,省,区县,城市,街道,详址,邮编,快递,密码,seller_id,ver,sesst,type "
                                         "from tuser"));
    ADOQuery4 = makeQuery(this, ADOConnection1,
                          QStringLiteral("select name,id from report where (group='发货单') order by sort"));
    ADOQuery5 = makeQuery(this, ADOConnection1, QStringLiteral("select tid,品名,规格,商家编码,数量,单价 from shou"));
    ADOQuery6 = makeQuery(this, ADOConnection1, QString());
    ADOQuery7 = makeQuery(this, ADOConnection1, QString());
    ADOQuery8 = makeQuery(this, ADOConnection1, QString());

    RMReport1 = new Report;
    RMReport1->AddDataSet(QStringLiteral("收方"), ADOQuery1);
    RMReport1->AddDataSet(QStringLiteral("发货明细"), ADOQuery5);
    RMReport1->AddDataSet(QStringLiteral("备货单"), ADOQuery6);
    RMReport1->SetMainDataSet(QStringLiteral("收方"));
    RMReport1->OnBeforePrint = [this](ReportView& view) { RMReport1BeforePrint(view); };
    RMReport1->OnAfterPrint = [this](ReportView& view) { RMReport1AfterPrint(view); };

    IdHTTP1 = new TIdHTTP(this);
    IdHTTP1->Request()->SetContentType(QStringLiteral("application/x-www-form-urlencoded;charset=gbk"));
    IdHTTP1->Request()->SetAccept(QStringLiteral("text/html, */*"));
    IdHTTP1->Request()->SetUserAgent(QStringLiteral("Mozilla/3.0 (compatible; Indy Library)"));

    Button1 = makeButton(this, QStringLiteral("设计"), [this](TObject* s) { Button1Click(s); });
    Button2 = makeButton(this, QStringLiteral("预览"), [this](TObject* s) { Button2Click(s); });
    Button3 = makeButton(this, QStringLiteral("打印"), [this](TObject* s) { Button3Click(s); });
    Button4 = makeButton(this, QStringLiteral("备货单"), [this](TObject* s) { Button4Click(s); });
}

// The report is created without an owner, unlike the components given this form, so it is deleted
// by hand. This body runs before the base destructor, while the queries the report refers to still
// exist.
TForm1::~TForm1() { delete RMReport1; }

void TForm1::FormCreate(TObject*)
{
    // Printer, offsets and page set-up of each template live in its rm.dba section.
    RMReport1->SetSettingsFile(settingsPath());
    // The connection is closed before its string is replaced. taskText2 goes into that string, so
    // storeCall must have run first.
    ADOConnection1->Close();
    ADOConnection1->SetConnectionString(orderDbConnectionString(programDir(), taskText2));
    ADOConnection1->Open();
}

QString TForm1::programDir() const { return exeDir(); }

void TForm1::storeCall(int32_t kind, int32_t tplRow, const char* text1, const char* text2, int32_t shopRow, int32_t dpi,
                       uint32_t timeLo, uint32_t timeHi)
{
    // A null pointer becomes an empty string, which the jobs test with isEmpty.
    taskText1 = text1 ? fromGbk(QByteArray(text1)) : QString();
    taskKind = kind;
    templateRecNo = tplRow;
    taskText2 = text2 ? fromGbk(QByteArray(text2)) : QString();
    senderRecNo = shopRow;
    dpiClass = dpi;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // With timeHi 1 and timeLo 5 the result is 4294967301.
    serverTimeBase = int64_t((uint64_t(timeHi) << 32) | timeLo);
    // A job that returns early or throws leaves this at 0; Button3Click sets 1 only at its end.
    taskResult = 0;
    parcelCounter = 0;
}

void TForm1::prepareJob()
{
    watermarkMode = 0;
    fillPending = 1;
    // Closing the template and goods sets makes the open functions read them again for this job.
    // The shop list is reopened right here because the relay choice below needs its row.
    ADOQuery2->Close();
    ADOQuery5->Close();
    ADOQuery3->Close();
    ADOQuery3->Open();
    moveToRow(ADOQuery3, senderRecNo, QStringLiteral("店铺"));
    const bool second = ADOQuery3->FieldByName(QStringLiteral("ver"))->AsInteger() == 1;
    relayWaybillUrl = ServiceAddress(second ? Service::Relay2 : Service::Relay) + QStringLiteral("waybgeta1.jsp");
}

void TForm1::moveToRow(TADOQuery* query, int recNo, const QString& what)
{
    // With three rows, 1 to 3 pass while 0 and 4 raise the error; in an empty set every number
    // raises it.
    if (recNo < 1 || recNo > query->RecordCount())
        throw Exception(QStringLiteral("%1第%2行不存在！").arg(what).arg(recNo));
    query->SetRecNo(recNo);
}

QDateTime TForm1::now() const { return timeBaseNow(serverTimeBase).ToQDateTime(); }

bool TForm1::loadTemplate(const QString& file)
{
    try {
        RMReport1->LoadFromFile(reptPath(file));
    } catch (const Exception& e) {
        ShowMessage(e.Message());
        return false;
    }
    return true;
}

bool TForm1::openWaybillTemplate()
{
    if (!ADOQuery2->Active()) ADOQuery2->Open();
    moveToRow(ADOQuery2, templateRecNo, QStringLiteral("面单模板"));
    // The name is set before loading because it serves both as file name and settings section: id
    // "sf0" gives "sf0.rmf".
    templateSection = templateId() + QStringLiteral(".rmf");
    if (!loadTemplate(templateSection)) return false;
    const QString dictionary = reptPath(QStringLiteral("dict.rmd"));
    // The dictionary is optional and is loaded after the template, into the report that now holds
    // it.
    if (QFileInfo::exists(dictionary)) RMReport1->LoadDictionary(dictionary);
    return true;
}

bool TForm1::openNoteTemplate()
{
    if (!ADOQuery4->Active()) ADOQuery4->Open();
    moveToRow(ADOQuery4, templateRecNo, QStringLiteral("发货单模板"));
    ADOQuery5->Open();
    // Field 1 is id, by the order of ADOQuery4's select list.
    templateSection = ADOQuery4->Fields(1)->AsString() + QStringLiteral(".rmf");
    return loadTemplate(templateSection);
}

// These positions follow ADOQuery2's select list: name is 0, id 1, group 2. Reordering its columns
// would silently change the file loaded and the way a number is obtained.
QString TForm1::templateId() const { return ADOQuery2->Fields(1)->AsString(); }
QString TForm1::templateGroup() const { return ADOQuery2->Fields(2)->AsString(); }
