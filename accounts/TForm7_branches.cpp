// The order details window's carrier buttons: each opens its carrier's branch
// lookup in the carrier page window for the recipient's region as the window shows
// it, with the text the page's search field will get and the page step to run.
#include "BranchText.h"
#include "JetSql.h"
#include "ServiceAddress.h"
#include "TForm1.h"
#include "TForm7.h"
#include "TForm8.h"
#include "UrlCoding.h"

using namespace branchtext;

namespace {
QString site(const char* key) { return ServiceAddress(QString::fromLatin1(key)); }
QString u(const char* utf8) { return QString::fromUtf8(utf8); }
// The second pass encodes the output of the first, so a receiver has to decode twice to get the
// text back.
QString twice(const QString& text) { return carrierUrlEncode(carrierUrlEncode(text)); }

QString province() { return Form7->Edit6->Text(); }
QString city() { return Form7->Edit7->Text(); }
QString district() { return Form7->Edit8->Text(); }

// The page opens with the site's root as home; `fill` and `step` prepare the page step.
void open(const char* carrier, const char* siteKey, const QString& page, const QString& fill, int step)
{
    // CppWebBrowser1DocumentComplete reads both once the page has loaded, so they are set before
    // the navigation starts. It compares the carrier name, so the name passed must match its
    // spelling there.
    Form8->fillText = fill;
    Form8->autoStep = step;
    Form8->openCarrierPage(u(carrier), site(siteKey) + page, site(siteKey));
}

// A button whose page needs no step keeps what an earlier lookup left pending.
void openPlain(const char* carrier, const char* siteKey, const QString& page)
{
    // The carriers opened this way have no branch in CppWebBrowser1DocumentComplete, so a leftover
    // step does not act on their pages. The next open() overwrites it.
    Form8->openCarrierPage(u(carrier), site(siteKey) + page, site(siteKey));
}
}

void TForm7::createBranchButtons()
{
    const std::pair<TSpeedButton*, void (TForm7::*)(TObject*)> buttons[] = {
        {SpeedButton4, &TForm7::SpeedButton4Click},   {SpeedButton5, &TForm7::SpeedButton5Click},
        {SpeedButton6, &TForm7::SpeedButton6Click},   {SpeedButton7, &TForm7::SpeedButton7Click},
        {SpeedButton8, &TForm7::SpeedButton8Click},   {SpeedButton9, &TForm7::SpeedButton9Click},
        {SpeedButton10, &TForm7::SpeedButton10Click}, {SpeedButton11, &TForm7::SpeedButton11Click},
        {SpeedButton12, &TForm7::SpeedButton12Click}, {SpeedButton13, &TForm7::SpeedButton13Click},
        {SpeedButton14, &TForm7::SpeedButton14Click}, {SpeedButton15, &TForm7::SpeedButton15Click},
        {SpeedButton16, &TForm7::SpeedButton16Click}};
    // `handler = handler` copies the member pointer into the lambda, since the array is gone by
    // the time a button is clicked. The buttons must already exist when this runs.
    for (const auto& [button, handler] : buttons) button->OnClick = [this, handler = handler](TObject* s) { (this->*handler)(s); };
}

// 中通
void TForm7::SpeedButton6Click(TObject*)
{
    const QString d = district();
    // A district that ends in qu and has no 矿 in it keeps the earlier fill text and gets step 0:
    // the page opens on its address alone.
    QString fill = Form8->fillText;
    int step = 0;
    if (!endsInQu(d)) {
        fill = districtKey(d);
        step = 1;
    } else if (d.contains(u("矿"))) {
        step = 1;
        // 矿区 by itself becomes 大同矿新区 in 大同市 and stays 矿区 in other cities; a longer name is cut by
        // firstBytes.
        fill = d == u("矿区") ? (city() == u("大同市") ? u("大同矿新区") : u("矿区")) : firstBytes(d, 4);
    }
    // Province and city are encoded separately so that the hyphen between them stays a plain
    // separator.
    open("中通", "site_zto",
         QStringLiteral("GuestService/SiteQuery?Province=") + carrierUrlEncode(province()) + QLatin1Char('-') +
             carrierUrlEncode(city()),
         fill, step);
}

// 申通: the province's region code from the region table.
void TForm7::SpeedButton4Click(TObject*)
{
    // The query object belongs to Form1 and is reused: it is closed before its SQL changes and
    // again once the code has been read.
    TADOQuery* q = Form1->ADOQuery3;
    q->Close();
    q->SQL()->Clear();
    q->SQL()->Add(QStringLiteral("select 代码 from code where 省份=") + jet::quoteLiteral(province()));
    q->Open();
    // A province without a row in the table opens the page with an empty provinceId.
    const QString regionCode = q->Eof() ? QString() : q->Fields(0)->AsString();
    q->Close();
    open("申通", "site_sto", QStringLiteral("Service/SiteList?provinceId=") + regionCode, district(), 1);
}

// 百世: its pages know the carrier as 汇通.
void TForm7::SpeedButton5Click(TObject*)
{
    const QString d = district();
    const bool mine = d.contains(u("矿"));
    QString fill = d;
    if (endsInQu(d)) fill = !mine ? city() : (d == u("矿区") ? u("矿区") : withoutLast(d, 4));
    open("汇通", "site_best", QStringLiteral("Site/Query"), fill, endsInQu(d) && !mine ? 1 : 2);
}

void TForm7::SpeedButton7Click(TObject*) { openPlain("圆通", "site_yto", QStringLiteral("gw/service/branchsearch.html")); }

void TForm7::SpeedButton8Click(TObject*) { open("韵达", "site_yunda", QStringLiteral("fuwuwangdian.html"), district(), 1); }

void TForm7::SpeedButton11Click(TObject*)
{
    const QString d = district();
    // This carrier's step is one click and types nothing, so the fill text is handed back
    // unchanged. The click is skipped when the district's key equals the shortened city name.
    const int step = endsInQu(d) ? 0 : (districtKey(d) != withoutLast(city(), 2) ? 1 : 0);
    open("天天", "site_tt", QStringLiteral("staticFile/pages/networkQuery.html"), Form8->fillText, step);
}

void TForm7::SpeedButton9Click(TObject*) { openPlain("顺丰", "site_sf", QStringLiteral("cn/sc/dynamic_functions/range/")); }

void TForm7::SpeedButton10Click(TObject*) { openPlain("宅急送", "site_zjs", QStringLiteral("psqycx/index.jhtml")); }

void TForm7::SpeedButton12Click(TObject*)
{
    open("优速", "site_uc",
         QStringLiteral("service/queryCity.html?city=") + twice(city()) + QStringLiteral("&province=") +
             twice(shortProvince(province())),
         districtKey(district()), 1);
}

// Step 0 clears a step left by an earlier lookup, so nothing is typed here.
void TForm7::SpeedButton13Click(TObject*) { open("快捷", "site_kj", QStringLiteral("customer/sitequery"), district(), 0); }

void TForm7::SpeedButton14Click(TObject*)
{
    openPlain("全峰", "site_qf",
              QStringLiteral("city.aspx?wang=&city=&type=") + carrierUrlEncode(u("网站名称")) + QStringLiteral("&keywords=") +
                  carrierUrlEncode(districtKey(district())));
}

void TForm7::SpeedButton15Click(TObject*)
{
    Form8->fillText = districtKey(district());
    Form8->autoStep = 1;
    // open() would make the site's root the home page; here the home button leads to index.html.
    Form8->openCarrierPage(u("国通"),
                           site("site_gt") + QStringLiteral("plus/search.php?typeid=96&searchType=0&keyword=") +
                               carrierUrlEncode(districtKey(district())),
                           site("site_gt") + QStringLiteral("index.html"));
}

void TForm7::SpeedButton16Click(TObject*)
{
    Form8->fillText = province() + QLatin1Char('-') + city() + QLatin1Char('-') + district();
    openPlain("德邦", "site_db", QStringLiteral("express/QueryPolitAgentCity.action"));
}
