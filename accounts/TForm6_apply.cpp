// 在线申请: checks the branch and the sender typed in the window, stores the branch
// with the carrier's thermal templates, looks the sender's postcode up, applies
// online for the carrier's e-waybill account where the carrier takes applications,
// and makes the carrier-own code that 确定 then requires.
#include "CarrierAccounts.h"
#include "Dialogs.h"
#include "Gbk.h"
#include "GbkHolds.h"
#include "RelayForm.h"
#include "ServiceAddress.h"
#include "JetSql.h"
#include "JsonText.h"
#include "Md5.h"
#include "TForm1.h"
#include "ServiceAnswers.h"
#include "TForm2.h"
#include "TForm6.h"
#include "WaybillSenders.h"
#include <QEventLoop>
#include <QTimer>

namespace {
QString col(const char* utf8) { return QString::fromUtf8(utf8); }

// The first two characters of a place name (four GBK bytes), as the region table is searched.
QString leadOf(const QString& place) { return fromGbk(toGbk(place).left(4)); }

// The first postcode the statement finds; nothing when it finds no row.
std::optional<QString> postcode(const QString& sql)
{
    TADOQuery* q = Form1->ADOQuery3;
    q->Close();
    q->SQL()->Clear();
    q->SQL()->Add(sql);
    q->Open();
    std::optional<QString> found;
    if (!q->Eof()) found = q->Fields(0)->AsString();
    q->Close();
    return found;
}

// The e-order service's application (request type 1107): a single-quoted object.
// Values are escaped so that a quote typed in a box cannot break it.
QString applicationRequest(const QString& code, const QString& name, const QString& mobile, const QString& province,
                           const QString& city, const QString& district, const QString& address, const QString& branch)
{
    const auto v = [](const QString& s) { return jsonEscaped(s).replace(QLatin1Char('\''), QStringLiteral("\\'")); };
    QString request = QStringLiteral("{'ShipperCode':'") + code + QStringLiteral("','Company':'快递鸟','Name':'") + v(name) +
                      QStringLiteral("','Mobile': '") + v(mobile) + QStringLiteral("','ProvinceName':'") + v(province) +
                      QStringLiteral("','CityName':'") + v(city) + QStringLiteral("','ExpAreaName':'") + v(district) +
                      QStringLiteral("','Address':'") + v(address);
    if (code != QStringLiteral("YD")) request += QStringLiteral("','StationCode':'") + v(branch);
    request += QStringLiteral("','StationName':'") + v(branch) + QStringLiteral("'}");
    return request;
}

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}
}  // namespace

bool TForm6::typedTextsTravel()
{
    // The application, the sender record and the number requests that follow carry
    // these texts: one that would arrive as another text is refused before anything
    // is stored.
    const std::pair<const char*, QString> typed[] = {
        {"快递网点", Edit9->Visible() ? Edit9->Text() : QString()}, {"省份", ComboBox1->Text()},
        {"城市", ComboBox2->Text()}, {"区县", ComboBox3->Text()}, {"乡镇", Edit10->Text()},
        {"具体地址", Edit3->Text()}, {"寄件人", Edit4->Text()},   {"手机", Edit5->Text()}, {"固话", Edit6->Text()}};
    for (const auto& [field, text] : typed)
        if (!gbkHolds(text)) {
            ShowMessage(untravellableMessage(QString::fromUtf8(field)));
            return false;
        }
    return true;
}

void TForm6::SpeedButton1Click(TObject*)
{
    const QString carrier3 = RadioGroup3->ItemIndex() >= 0 ? RadioGroup3->Items()->Strings(RadioGroup3->ItemIndex()) : QString();
    const QString branch = Edit9->Text();
    if (!typedTextsTravel()) return;
    if (Edit9->Visible()) {
        // A write to the templates would lose the open change or store it unasked.
        if (!Form2->settledOrTold()) return;
        if (branch.isEmpty() || branch == col("网点编号")) {
            ShowMessage(QStringLiteral("快递网点必须录入！"));
            return;
        }
        TADOQuery* q = Form1->ADOQuery3;
        q->Close();
        q->SQL()->Clear();
        q->SQL()->Add(QStringLiteral("update report set typtext3=") + jet::quoteLiteral(branch) +
                      QStringLiteral(" where (group='热敏' and gname=") + jet::quoteLiteral(carrier3) + QStringLiteral(")"));
        q->ExecSQL();
        Form2->reloadKeepingRow();
    }

    const QString province = ComboBox1->Text(), city = ComboBox2->Text(), district = ComboBox3->Text();
    const QString address = Edit3->Text(), name = Edit4->Text(), mobile = Edit5->Text(), landline = Edit6->Text();
    const std::pair<bool, const char*> checks[] = {
        {province.isEmpty(), "省份必须录入！"},
        {city.isEmpty(), "城市必须录入！"},
        {address.isEmpty(), "具体地址必须录入！"},
        {name.isEmpty(), "寄件人必须录入！"},
        {mobile.isEmpty() && landline.isEmpty(), "手机和固话必须至少录入一个！"},
        {!mobile.isEmpty() && (!mobile.startsWith(QLatin1Char('1')) || mobile.size() != 11), "请输入正确的手机号码！"},
        {!landline.isEmpty() && !landline.startsWith(QLatin1Char('0')), "固定电话请加区号！"},
    };
    for (const auto& [failed, message] : checks)
        if (failed) {
            ShowMessage(QString::fromUtf8(message));
            return;
        }

    const QString inProvince = QStringLiteral("select 邮编 from code where 省份=") + jet::quoteLiteral(province) +
                               QStringLiteral(" and 城市") + jet::likeText(leadOf(city), jet::LikeMatch::StartsWith);
    auto code = postcode(inProvince + QStringLiteral(" and 地区") + jet::likeText(leadOf(district), jet::LikeMatch::StartsWith));
    if (!code) code = postcode(inProvince);
    if (!code) {
        ShowMessage(QStringLiteral("地址录入有误！"));
        return;
    }
    Form1->Edit5->SetText(*code);

    // Only carriers of the carrier list apply online; a direct-use carrier never does.
    const int index = RadioGroup4->ItemIndex() >= 0 ? -1 : RadioGroup3->ItemIndex();
    const char* applyCode = index >= 0 ? carrierTable()[size_t(index)].applyCode : nullptr;
    if (applyCode) {
        if (mobile.isEmpty()) {
            ShowMessage(QStringLiteral("手机号用于接收开通短信和重要信息必须录入！"));
            Edit5->SetFocus();
            return;
        }
        const QString request = applicationRequest(QString::fromLatin1(applyCode), name, mobile, province, city, district,
                                                   address, branch);
        const auto answer = kdnpost(toGbk(request), "1107");
        if (!answer) {
            ShowMessage(silentServiceMessage(kdnUrl(), QStringLiteral("网络连接错误！")));
            ShowMessage(QStringLiteral("err"));
        } else {
            ShowMessage(applicationAccepted(*answer) ? QStringLiteral("已成功提交，请等待审核结果！")
                                                     : fromGbk(*answer).remove(QLatin1Char(' ')));
        }
    } else {
        wait(500);
    }

    Form1->Edit3->SetText(address);
    Form1->Edit26->SetText(province);
    Form1->Edit27->SetText(city);
    Form1->Edit28->SetText(district);
    Form1->Edit29->SetText(Edit10->Text());
    ownAccountCode = md5Hex(chosenCarrier() + Form1->Edit3->Text() + name + mobile + landline);
    Edit2->SetText(ownAccountCode);
    Form1->Edit1->SetText(name);
    Form1->Edit10->SetText(mobile);
    Form1->Edit4->SetText(landline);
}
