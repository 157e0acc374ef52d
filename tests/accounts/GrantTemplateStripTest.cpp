// The grant's carrier template put first, beside what the seller is doing with the
// templates: the template window open with a change not yet confirmed, another tab
// chosen on the main window, the carrier's template missing from an older list.
#include "GrantFixture.h"
#include "IniFiles.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TForm6.h"

namespace {
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// OpenWithRename leaves a rename applied inside the template window but not confirmed there, which
// is the state that makes a grant refuse.
enum class Window { Closed, Open, OpenWithRename };

struct StripCase {
    const char* name;
    GrantKind kind;
    Window window;
    bool templateMissing;
    const char* renamedTo;   // the carrier's template renamed in the template window first; nullptr: not
};

// The first hostile name begins and ends with a blank and holds quotes, a semicolon, an equals
// sign, brackets, a backslash and a character outside the basic plane. It has to survive the SQL,
// the settings file and the tab strip alike.
const StripCase stripCases[] = {
    {"ShopSessionWindowClosed", GrantKind::ShopSession, Window::Closed, false, nullptr},
    {"AccessCodeWindowOpen", GrantKind::AccessCode, Window::Open, false, nullptr},
    {"ShopSessionRenamePending", GrantKind::ShopSession, Window::OpenWithRename, false, nullptr},
    {"AccessCodeRenamePending", GrantKind::AccessCode, Window::OpenWithRename, false, nullptr},
    {"OwnAccountRenamePending", GrantKind::OwnAccount, Window::OpenWithRename, false, nullptr},
    {"ShopSessionTemplateMissing", GrantKind::ShopSession, Window::Closed, true, nullptr},
    {"AccessCodeTemplateMissing", GrantKind::AccessCode, Window::Open, true, nullptr},
    {"OwnAccountTemplateMissing", GrantKind::OwnAccount, Window::Closed, true, nullptr},
    {"AccessCodeTemplateNamedHostile", GrantKind::AccessCode, Window::Open, false, " 中通;热敏'\"=[1]\\😀 "},
    {"OwnAccountTemplateNamedHostile", GrantKind::OwnAccount, Window::Closed, false, "EMS=热敏;'x'"},
};

QString carrierTemplate(GrantKind kind) { return kind == GrantKind::OwnAccount ? u("EMS热敏") : u("中通热敏"); }

// Doubles single quotes for an SQL literal: EMS=热敏;'x' becomes 'EMS=热敏;''x'''. The copy is needed
// because replace changes the string it is called on.
QString quoted(const QString& text) { return "'" + QString(text).replace("'", "''") + "'"; }

// Text() ends lines with CR LF; skipping empty parts drops the piece after a closing line break,
// so the size equals the number of named tabs.
QStringList tabs(TTabControl* strip) { return strip->Tabs()->Text().split("\r\n", Qt::SkipEmptyParts); }
}  // namespace

class GrantTemplateStripTest : public GrantTest, public ::testing::WithParamInterface<StripCase> {
protected:
    void prepareDatabase() override
    {
        // The base fills the report table and the strip first. The deleted template is not on that
        // strip, so its three tabs still name stored rows.
        GrantTest::prepareDatabase();
        if (GetParam().templateMissing)
            execSql("order.dba", "delete from report where name='" + carrierTemplate(GetParam().kind) + "'");
    }
    // Every tab of the main window's strip names a stored template.
    QStringList tabsNamingNothing() const
    {
        QStringList nothing;
        // A count other than 1 is reported, so a name stored twice fails as well as one stored
        // nowhere. The names are returned rather than a flag, to show in the failure message.
        for (const QString& tab : tabs(Form1->TabControl1))
            if (queryValue("order.dba", "select count(*) from report where name=" + quoted(tab)) != "1") nothing << tab;
        return nothing;
    }
};

// Runs one grant per case from a strip of three tabs with the last one chosen. A pending rename
// must first cause a refusal that changes nothing, and after the seller settles it the same code
// must go through. Then the three strips, the settings file and the index column must all tell the
// same order.
TEST_P(GrantTemplateStripTest, PutsTheCarriersTemplateFirstAndKeepsWhatTheSellerDid)
{
    const StripCase& c = GetParam();
    // The seller works on the strip's last template.
    const QStringList kept = tabs(Form1->TabControl1);
    ASSERT_EQ(kept.size(), 3);
    Form1->TabControl1->SetTabIndex(2);
    Form1->TabControl1Change(Form1->TabControl1);
    if (c.window != Window::Closed) Form1->SpeedButton15->Click();
    if (c.window == Window::OpenWithRename) {
        Form2->Edit1->SetText(u("圆通热敏新"));
        Form2->SpeedButton9->Click();
        ASSERT_EQ(tabs(Form2->TabControl1).value(2), u("圆通热敏新"));
    }
    QString carrierName = carrierTemplate(c.kind);
    // Unlike the pending rename above, this one is confirmed with SpeedButton4 before the grant,
    // so the grant meets a template already stored under its new name.
    if (c.renamedTo) {
        Form1->SpeedButton15->Click();
        ASSERT_TRUE(Form2->MemTableEh1->Locate("name", carrierName, {}));
        Form2->DBGridEh1CellClick(nullptr);
        Form2->Edit1->SetText(u(c.renamedTo));
        Form2->SpeedButton9->Click();
        Form2->SpeedButton4->Click();
        // Outer blanks are dropped when the name is stored while inner characters stay, so the
        // expected name is trimmed too.
        carrierName = u(c.renamedTo).trimmed();
        if (c.window == Window::Open) Form1->SpeedButton15->Click();
    }
    const QString code = chooseGrant(c.kind);
    ASSERT_FALSE(code.isEmpty());
    // Taken after chooseGrant, so that anything written while preparing the grant is not counted
    // against the refused confirmation.
    const QString stored = grantTables();
    pressConfirm(code);
    if (c.window == Window::OpenWithRename) {
        // The seller's pending change is neither lost nor taken into the grant.
        EXPECT_EQ(script.Texts(), QStringList{u("快递模版窗口中有尚未确定的更改，请先在该窗口点确定或取消！")});
        EXPECT_EQ(grantTables(), stored);
        EXPECT_EQ(tabs(Form2->TabControl1).value(2), u("圆通热敏新"));
        // Queued before the click, since 取消 asks its question while the handler runs. Yes keeps
        // the rename, so the tab must then name a stored row.
        script.Answer(IDYES);
        Form2->SpeedButton11->Click();   // 取消, keeping the change
        EXPECT_EQ(tabsNamingNothing(), QStringList());
        // pressConfirm empties the message log, so the check below sees the second attempt without
        // the refusal before it.
        pressConfirm(code);
    }
    EXPECT_EQ(script.Texts(), QStringList{u("授权成功！")});
    const QStringList strip = tabs(Form1->TabControl1);
    EXPECT_EQ(tabs(Form2->TabControl1), strip);
    EXPECT_EQ(tabs(Form1->TabControl3), strip);
    EXPECT_EQ(tabsNamingNothing(), QStringList());
    if (c.templateMissing) {
        EXPECT_EQ(strip, kept) << "no other template takes the carrier's place";
    } else {
        EXPECT_EQ(strip.value(0), carrierName);
    }
    // The next start reads the same strip.
    TIniFile settings(file("zered.dba"));
    // Rebuilt from count and item0 upwards, the layout prepareDatabase wrote, so a name cut or
    // altered by the settings format shows up here.
    QStringList inSettings;
    for (int i = 0; i < settings.ReadInteger("sec", "count", 0); ++i)
        inSettings << settings.ReadString("sec", QString("item%1").arg(i), QString());
    EXPECT_EQ(inSettings, strip);
    // Tab i must be the row with index i. With the carrier's template put first, that one is 0 and
    // the templates after it move down.
    for (int i = 0; i < strip.size(); ++i)
        EXPECT_EQ(queryValue("order.dba", "select \"index\" from report where name=" + quoted(strip[i])), QString::number(i));
    // The carrier is entered in the admin row when its template exists; with the template missing
    // the grant still succeeds but the column stays empty.
    if (c.kind == GrantKind::OwnAccount) {
        EXPECT_EQ(shopValue("admin", "快递"), c.templateMissing ? QString() : QStringLiteral("EMS"));
    }
}

INSTANTIATE_TEST_SUITE_P(States, GrantTemplateStripTest, ::testing::ValuesIn(stripCases),
                         [](const auto& info) { return std::string(info.param.name); });

// 在线申请 writes the branch into the carrier's templates and reads the list again: a
// change still open in the template window waits for the seller's word there first.
TEST_F(GrantTest, ApplicationWaitsForTheTemplateWindowsOpenChange)
{
    Form1->SpeedButton15->Click();
    ASSERT_TRUE(Form2->MemTableEh1->Locate("name", u("圆通热敏"), {}));
    Form2->DBGridEh1CellClick(nullptr);
    Form2->Edit1->SetText(u("圆通热敏新"));
    Form2->SpeedButton9->Click();
    Form6->RadioGroup2->SetItemIndex(2);
    chooseCarrier("圆通");
    typeSender();
    Form6->Edit9Enter(Form6->Edit9);
    Form6->Edit9->SetText(u("西湖网点"));
    // Lists each thermal template of the carrier with its branch; ifnull keeps those that have
    // none yet, which would otherwise drop out of group_concat.
    const QString branches = "select group_concat(name || '|' || ifnull(typtext3,''), ';') from report where gname='圆通' and \"group\"='热敏'";
    const QString before = queryValue("order.dba", branches);
    script.Answer(IDOK);
    Form6->SpeedButton1->Click();
    EXPECT_EQ(script.Texts(), QStringList{u("快递模版窗口中有尚未确定的更改，请先在该窗口点确定或取消！")});
    EXPECT_EQ(queryValue("order.dba", branches), before);
    // The refusal has to come before the service is asked, or an application would be filed
    // although the templates never received the branch.
    EXPECT_TRUE(web.requests("/kdniao/api/Eorderservice").isEmpty());

    // Confirms the rename, which lifts the block. The window's fields are still filled in, so
    // pressing the same button again is enough.
    Form2->SpeedButton4->Click();
    web.answer("/kdniao/api/Eorderservice", FakeAnswer::utf8(R"({"Success":true})"));
    script.ClearLog();
    script.Answer(IDOK);
    Form6->SpeedButton1->Click();
    EXPECT_EQ(script.Texts(), QStringList{u("已成功提交，请等待审核结果！")});
    // Both thermal templates get the branch, the second one from the fixture included, and the
    // confirmed rename survives the list being read again.
    EXPECT_EQ(queryValue("order.dba", branches), u("圆通热敏新|西湖网点;圆通热敏-2|西湖网点"));
}
