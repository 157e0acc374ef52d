// Every command that acts on the template of the chosen strip tab, pressed as the
// seller presses it: a tab finds its template by the name as the seller sees it, blanks
// at either end (the full-width one too) not counting, on the tab or in an older
// database; a tab that names no template is refused with 找不到模板 and nothing runs on
// the template of the tab chosen before.
#include "FakeWebService.h"
#include "ShipmentFixture.h"
#include "TForm1.h"
#include "TForm11.h"
#include "TForm12.h"
#include "TForm2.h"
#include "TForm6.h"
#include "TForm29.h"
#include "Gbk.h"
#include "TemplateFiles.h"
#include <QTest>
#include <QToolButton>
#include <functional>

namespace {

struct Road {
    const char* name;
    std::function<void()> press;
    QString actsFor;   // what the road shows or sends of the 圆通 thermal template
};

struct Start {
    const char* name;
    QString tab;          // the strip's second tab as the settings file holds it
    QString storedName;   // the 圆通 thermal template's name in the database
    bool found;
};
}  // namespace

const Start starts[] = {
    {"AsShipped", QStringLiteral("圆通热敏"), QStringLiteral("圆通热敏"), true},
    {"OlderDatabaseFullWidthBlank", QStringLiteral("圆通热敏"), QStringLiteral("圆通热敏　"), true},
    {"OlderDatabaseBlanksOfEveryKind", QStringLiteral("圆通热敏"), QStringLiteral("\t 圆通热敏\u00a0　"), true},
    {"TabWithAFullWidthBlank", QStringLiteral("圆通热敏　"), QStringLiteral("圆通热敏"), true},
    {"RenamedOnAnotherPc", QStringLiteral("圆通热敏"), QStringLiteral("圆通热敏一"), false},
    {"FullWidthBlankInside", QStringLiteral("圆通　热敏"), QStringLiteral("圆通　热敏"), true},
    {"FullWidthBlankInsideTheTabOnly", QStringLiteral("圆通　热敏"), QStringLiteral("圆通热敏"), false},
    {"TabOfBlanksOnly", QStringLiteral("　"), QStringLiteral("圆通热敏"), false},
    // Another template bears the name with a blank after it: the tab's own is taken.
    {"TwoNamesDifferingByABlank", QStringLiteral("圆通热敏"), QStringLiteral("圆通热敏"), true},
};
const Road roads[] = {
    {"GetWaybillNumbers", [] { Form1->N3->Click(); }, QStringLiteral("YTO")},
    {"Ship", [] { Form1->SpeedButton12->Click(); }, QStringLiteral("圆通")},
    {"Reachability", [] { Form1->N13->Click(); }, QStringLiteral("YTO")},
    {"Authorise", [] { Form1->SpeedButton7->Click(); }, QStringLiteral("圆通")},
};

class TemplateTabRoadsTest : public ShipmentTest, public testing::WithParamInterface<std::tuple<Start, Road>> {
protected:
    void chooseTab(int index)
    {
        QTest::mouseClick(Form1->TabControl1->Widget()->findChildren<QToolButton*>().at(index), Qt::LeftButton);
    }
    // What the road sent or showed for a template: the carrier code it asked the relay
    // about, the carrier name the ship or authorisation window shows; empty when it
    // did nothing.
    QString actedFor(const std::string& road) const
    {
        auto argument = [this](const char* endpoint, const QString& key) {
            const QList<FakeRequest> sent = relay.requests(QStringLiteral("/") + QLatin1String(endpoint));
            return sent.isEmpty() ? QString() : fromGbk(sent.last().body).section(key, 1).section(QLatin1Char('&'), 0, 0);
        };
        if (road == "GetWaybillNumbers") return argument("waybserch1.jsp", QStringLiteral("argu="));
        if (road == "Reachability") return argument("reach.jsp", QStringLiteral("prid="));
        if (road == "Ship") return Form11->Visible() ? Form11->Label4->Caption() : QString();
        return authorisedCarrier;
    }
    QString authorisedCarrier;
};

TEST_P(TemplateTabRoadsTest, ActsOnTheChosenTabsTemplateOrRefuses)
{
    const auto& [s, road] = GetParam();
    const QString refusal = missingTemplateText(s.tab);
    writeSettings(QStringLiteral("[sec]\ncount=2\nitem0=中通热敏\nitem1=") + s.tab + QLatin1Char('\n'));
    execSql(QStringLiteral("order.dba"), QStringLiteral("update report set name='%1' where id='yt100'").arg(s.storedName));
    if (std::string(s.name) == "TwoNamesDifferingByABlank")
        execSql(QStringLiteral("order.dba"), QStringLiteral("update report set name='圆通热敏　' where id='zt01'"));
    relay.answer("/waybserch1.jsp", FakeAnswer::gbk(QString::fromUtf8(
                                         "{\"cainiao_waybill_subscription\":{\"branch_code\":\"B1\",\"quantity\":20,"
                                         "\"branch_name\":\"西湖\",\"province\":\"浙江省\",\"detail\":\"文一路1号\"}}")));
    relay.answer("/reach.jsp", FakeAnswer::gbk(QString()));
    start({order(QStringLiteral("T1"), QStringLiteral("ZT1"))});
    chooseTab(0);
    ASSERT_EQ(Form2->field("id"), "zt100");
    chooseTab(1);

    if (s.found && std::string(road.name) == "Authorise")
        script.Modal([this](TForm*) { authorisedCarrier = Form6->RadioGroup3->Items()->Strings(Form6->RadioGroup3->ItemIndex()); });
    else
        script.Answer(IDOK);
    road.press();

    if (s.found) {
        EXPECT_EQ(actedFor(road.name), road.actsFor);
        EXPECT_EQ(Form2->field("id"), "yt100");
        EXPECT_FALSE(script.Texts().contains(refusal)) << script.Texts().join('|').toStdString();
    } else {
        EXPECT_EQ(actedFor(road.name), QString());
        EXPECT_TRUE(relay.requests().isEmpty());
        EXPECT_EQ(script.Texts(), QStringList{refusal});
    }
}

INSTANTIATE_TEST_SUITE_P(StartsAndRoads, TemplateTabRoadsTest, testing::Combine(testing::ValuesIn(starts), testing::ValuesIn(roads)),
                         [](const testing::TestParamInfo<std::tuple<Start, Road>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// A rename still open in the template window leaves the order page's strip as it was
// until 确定, while the template window's list already holds the new names: a command
// on the strip is refused with one notice asking to settle that window, on a tab whose
// template was renamed away as on a tab whose name another template took, and the
// rename stays pending with the row and the name the seller was editing.
struct PendingRename {
    const char* name;
    int renamedTab;      // the strip tab whose template the seller renames
    QString renamedTo;
    int pressedTab;      // the strip tab chosen when the command is pressed
};
const PendingRename pendingRenames[] = {
    {"RenamedAway", 1, QStringLiteral("圆通热敏一"), 1},
    // 中通热敏 takes 圆通热敏: the 圆通 template becomes 圆通热敏r in the list only.
    {"TookAnotherTabsName", 0, QStringLiteral("圆通热敏"), 1},
    {"TookAnotherTabsNameOwnTabPressed", 0, QStringLiteral("圆通热敏"), 0},
};
struct PendingRoad {
    const char* name;
    std::function<void()> press;
};
const PendingRoad pendingRoads[] = {
    {"Print", [] { Form1->SpeedButton5->Click(); }},
    {"Preview", [] { Form1->SpeedButton8->Click(); }},
    {"GetWaybillNumbers", [] { Form1->N3->Click(); }},
    {"NumberWindowsGet", [] { Form12->SpeedButton5->Click(); }},
    {"Ship", [] { Form1->SpeedButton12->Click(); }},
    {"ShipFromTheMenu", [] { Form1->N29->Click(); }},
    {"ShipThePrintedOrders", [] { Form29->BitBtn2->Click(); }},
    {"Reachability", [] { Form1->N13->Click(); }},
    {"Authorise", [] { Form1->SpeedButton7->Click(); }},
};

class PendingRenameRoadsTest : public ShipmentTest,
                               public testing::WithParamInterface<std::tuple<PendingRename, PendingRoad>> {
protected:
    void chooseTab(int index)
    {
        QTest::mouseClick(Form1->TabControl1->Widget()->findChildren<QToolButton*>().at(index), Qt::LeftButton);
    }
};

TEST_P(PendingRenameRoadsTest, OneNoticeAndTheRenameStaysOpen)
{
    const auto& [rename, road] = GetParam();
    const QString ids[] = {QStringLiteral("zt100"), QStringLiteral("yt100")};
    const QString renamedId = ids[rename.renamedTab];
    writeSettings(QStringLiteral("[sec]\ncount=2\nitem0=中通热敏\nitem1=圆通热敏\n"));
    start({order(QStringLiteral("T1"), QStringLiteral("ZT1"))});
    chooseTab(rename.renamedTab);
    Form1->SpeedButton15->Click();
    ASSERT_EQ(Form2->currentId(), renamedId);
    Form2->Edit1->SetText(rename.renamedTo);
    Form2->SpeedButton9->Click();
    ASSERT_TRUE(script.Texts().isEmpty()) << script.Texts().join('|').toStdString();
    chooseTab(rename.pressedTab);

    script.Answer(IDOK);
    road.press();

    EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("快递模版窗口中有尚未确定的更改，请先在该窗口点确定或取消！")})
        << script.Texts().join('|').toStdString();
    EXPECT_EQ(script.Pending(), 0);
    EXPECT_TRUE(relay.requests().isEmpty());
    EXPECT_FALSE(Form11->Visible());
    EXPECT_EQ(Form2->currentId(), renamedId);
    EXPECT_EQ(Form2->Edit1->Text(), rename.renamedTo);
    EXPECT_EQ(Form2->field("name"), rename.renamedTo);
    EXPECT_EQ(Form2->listModified, 1);
    EXPECT_EQ(queryColumn(QStringLiteral("order.dba"),
                          QStringLiteral("select name from report where id in ('zt100','yt100') order by id desc")),
              (QStringList{QStringLiteral("中通热敏"), QStringLiteral("圆通热敏")}));
}

INSTANTIATE_TEST_SUITE_P(RenamesAndRoads, PendingRenameRoadsTest,
                         testing::Combine(testing::ValuesIn(pendingRenames), testing::ValuesIn(pendingRoads)),
                         [](const testing::TestParamInfo<std::tuple<PendingRename, PendingRoad>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });
