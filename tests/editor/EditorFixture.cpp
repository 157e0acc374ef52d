/*
 * Drives the program through its main window and order editor for the editor tests, then reads
 * back what reached the table shou. startWith comes first: the other helpers work on Form1 and
 * Form10, and stored queries over Form1's open connection. Starting orders go into the database
 * file and the login is answered in advance, both before the program runs.
 */
#include "EditorFixture.h"
#include "ADODB.h"
#include "ListWindow.h"
#include "TForm1.h"
#include "TForm10.h"

void EditorTest::startWith(const std::vector<OrderLine>& lines)
{
    if (!lines.empty()) insertOrders(file(QStringLiteral("order.dba")), lines);
    answerLogin(script);
    startProgram();
    ASSERT_FALSE(Application->Terminated());
    // Drops what the login recorded, so a test that checks script.Texts() sees later boxes alone.
    script.ClearLog();
    showWaitingOrders();
}

void EditorTest::showWaitingOrders()
{
    TForm1* f = Form1;
    choosePaidBetween(QStringLiteral("2000-01-01"), QStringLiteral("2099-12-31"));
    f->SpeedButton22->Click();
}

void EditorTest::searchOrderNumber(const QString& text)
{
    Form1->ComboBox6->SetText(QStringLiteral("订单号"));
    Form1->ComboBox7->SetText(text);
    Form1->SpeedButton22->Click();
}

TForm10* EditorTest::typeNewOrder(const QString& recipient, const QString& item)
{
    Form1->N11Click(nullptr);
    TForm10* e = Form10;
    e->Edit5->SetText(recipient);
    e->ComboBox1->SetText(QStringLiteral("浙江省"));
    e->ComboBox2->SetText(QStringLiteral("杭州市"));
    e->ComboBox3->SetText(QStringLiteral("西湖区"));
    e->Edit9->SetText(QStringLiteral("文三路1号"));
    e->Edit13->SetText(QStringLiteral("13800138000"));
    e->ComboBox5->SetText(item);
    return e;
}

QList<QStringList> EditorTest::stored(const QString& columns, const QString& where)
{
    TADOQuery q;
    q.SetConnection(Form1->ADOConnection2);
    // Columns and condition enter the SQL as they stand, so the caller quotes its own literals.
    q.SQL()->Add("select " + columns + " from shou where " + where + " order by id");
    q.Open();
    QList<QStringList> rows;
    for (; !q.Eof(); q.Next()) {
        QStringList row;
        for (int c = 0; c < q.FieldCount(); ++c) row << q.Fields(c)->AsString();
        rows << row;
    }
    return rows;
}

QStringList EditorTest::values(const QString& column, const QString& where)
{
    QStringList out;
    for (const QStringList& row : stored(column, where)) out << row.value(0);
    return out;
}
