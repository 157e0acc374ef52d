/*
 * Seeds an order database and settings file with one and the same template strip, fills the
 * authorisation window for a chosen kind of grant, and reads back what the grant left. chooseGrant
 * has to come before pressConfirm: it sets the window's fields, queues the service answer where
 * one is needed, and returns the code that pressConfirm types in. grantTables flattens three
 * tables into one string, so a test compares two states of the database with a single equality.
 */
#include "GrantFixture.h"
#include "FormBody.h"
#include "IniFiles.h"
#include "SqlRows.h"
#include "TForm1.h"
#include "TForm16.h"
#include "TForm2.h"
#include "TForm6.h"

namespace {
QString u(const char* utf8) { return QString::fromUtf8(utf8); }
}

void OwnAccountTest::prepareDatabase()
{
    execSql("order.dba", "insert into report (name, \"group\", id, \"index\", code, sort, gname) values "
                         "('圆通热敏-2', '热敏', 'yt77', -1, 'YTO', 30, '圆通');"
                         "update code set 邮编='310012' where 城市='杭州市' and 地区='西湖区'");
    // The template strip the seller kept from an earlier session.
    TIniFile settings(file("zered.dba"));
    // Stored as item0 to item2 with count 3. The updates below give the same names index 0 to 2
    // and every other template -1, so both stores agree before a grant.
    const QStringList strip{u("中通快递"), u("圆通速递"), u("圆通热敏")};
    for (int i = 0; i < strip.size(); ++i) settings.WriteString("sec", QString("item%1").arg(i), strip[i]);
    settings.WriteInteger("sec", "count", int(strip.size()));
    // The places that strip gave its templates when it was stored.
    execSql("order.dba", "update report set \"index\"=-1; update report set \"index\"=0 where name='中通快递';"
                         "update report set \"index\"=1 where name='圆通速递'; update report set \"index\"=2 where name='圆通热敏'");
}

void OwnAccountTest::typeSender()
{
    Form6->ComboBox1->SetText(u("浙江省"));
    Form6->ComboBox2->SetText(u("杭州市"));
    Form6->ComboBox3->SetText(u("西湖区"));
    // The address holds a single quote and the name a double quote, so both must travel as plain
    // text through SQL and JSON.
    Form6->Edit3->SetText(u("文一路'1号"));
    Form6->Edit4->SetText(u("王\"五"));
    Form6->Edit5->SetText("13900000009");
    Form6->Edit6->SetText("");
}

QString grantTables(const QString& orderDatabase)
{
    // In SQLite a null operand makes the whole || null and group_concat skips nulls, so without
    // ifnull a row with one empty column would vanish from the comparison. A table without rows
    // turns the entire result null.
    return sqlRows(orderDatabase,
                   "select (select group_concat(用户名||'|'||ifnull(sess,'')||'|'||ifnull(sesst,'')||'|'||ifnull(密码,'')||'|'||"
                   "ifnull(快递,'')||'|'||ifnull(详址,'')||'|'||ifnull(shop,'')||'|'||ifnull(ver,'')||'|'||ifnull(cp,''), ';') "
                   "from tuser) || '#' || (select group_concat(name||'|'||ifnull(numbo,'')||'|'||ifnull(code,'')||'|'||"
                   "ifnull(\"index\",''), ';') from report) || '#' || (select group_concat(user, ';') from userid)")
        .value(0)
        .value(0);
}

QStringList GrantTest::strips()
{
    QStringList shown;
    for (TTabControl* strip : {Form2->TabControl1, Form1->TabControl1, Form1->TabControl3}) shown << strip->Tabs()->Text();
    return shown;
}

QString GrantTest::shownLogin() { return Form16->ADOQuery1->FieldByName("user")->AsString(); }

QString GrantTest::chooseGrant(GrantKind kind)
{
    if (kind == GrantKind::ShopSession) {
        Form6->RadioGroup2->SetItemIndex(0);
        chooseCarrier("中通");
        web.answer("/relay2/addr.jsp", FakeAnswer::gbk(u(profileA)));
        return "AT1&RT1";
    }
    if (kind == GrantKind::AccessCode) {
        Form6->RadioGroup2->SetItemIndex(1);
        chooseCarrier("中通");
        web.answer("/gateway/gateway/link.do",
                   FakeAnswer::gbk(u(R"({"success":true,"result":[{"cpCode":"ZTO","detail":"文三路2号"}]})")));
        return QString(40, QLatin1Char('K'));
    }
    Form6->RadioGroup2->SetItemIndex(2);
    chooseCarrier("EMS");
    typeSender();
    // Replaces the province, city and district typeSender just chose; street, name and phone stay.
    Form6->ComboBox1->SetText(u("广东省"));
    Form6->ComboBox2->SetText(u("广州市"));
    Form6->ComboBox3->SetText(u("天河区"));
    Form6->SpeedButton1->Click();   // the application, which shows the code to confirm with
    return Form6->Edit2->Text();
}

void GrantTest::pressConfirm(const QString& code)
{
    // Clearing first leaves script.Texts() with the messages of this press alone. The answer is
    // queued before the click because the message appears while the handler runs.
    script.ClearLog();
    script.Answer(IDOK);
    Form6->Edit2->SetText(code);
    RunHandler([] { Form6->SpeedButton4->Click(); });
}
