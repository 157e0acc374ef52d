/*
 * Stores generated orders in order.dba, starts the program over them and works its orders page
 * with mouse clicks. openWith comes first, since the other helpers use the running form; it
 * prepares the login answer before the start that needs it. After a search or tab click, rows and
 * tids read the listed table, while storedGids asks the database, so a test can tell what is shown
 * from what is stored.
 */
#include "ListFixture.h"
#include "WaitingOrdersList.h"
#include <QTest>
#include <QToolButton>
#include <set>

void ListTest::openWith(const std::vector<OrderLine>& lines)
{
    insertOrders(file(QStringLiteral("order.dba")), lines);
    DialogScript login;
    answerLogin(login);
    startProgram();
    chooseFirstWeekOfMay();
}

void ListTest::query(const QString& field, const QString& value)
{
    Form1->ComboBox6->SetText(field);
    Form1->ComboBox7->SetText(value);
    click(Form1->SpeedButton22);
}

void ListTest::clickTab(TTabControl* tabs, int index)
{
    QTest::mouseClick(tabs->Widget()->findChildren<QToolButton*>().at(index), Qt::LeftButton);
}

void ListTest::click(TControl* button) { QTest::mouseClick(button->Widget(), Qt::LeftButton); }

// The walk leaves the table at its end: a test that needs a current row must locate it afterwards.
// A closed table gives an empty list.
QStringList ListTest::rows() const
{
    QStringList out;
    TMemTableEh* table = Form1->MemTableEh1;
    if (!table->Active()) return out;
    for (table->First(); !table->Eof(); table->Next())
        out << table->FieldByName(QStringLiteral("tid"))->AsString() + '/'
                   + table->FieldByName(QStringLiteral("orderno"))->AsString();
    return out;
}

QStringList ListTest::tids() const
{
    std::set<QString> seen;
    for (const QString& row : rows()) seen.insert(row.section('/', 0, 0));
    return QStringList(seen.begin(), seen.end());
}

// Replaces the statement of the form's own ADOQuery3 and leaves that query closed.
QList<int> ListTest::storedGids(const QString& tid)
{
    TADOQuery* q = Form1->ADOQuery3;
    q->Close();
    q->SQL()->Clear();
    q->SQL()->Add(QStringLiteral("select gid from shou where tid='%1' order by orderno").arg(tid));
    q->Open();
    QList<int> gids;
    for (q->First(); !q->Eof(); q->Next()) gids << q->FieldByName(QStringLiteral("gid"))->AsInteger();
    q->Close();
    return gids;
}

OrderLine order(const QString& tid)
{
    OrderLine line;
    line.tid = tid;
    line.name = QStringLiteral("收件人") + tid;
    line.nick = QStringLiteral("买家") + tid;
    return line;
}

std::vector<OrderLine> concat(std::initializer_list<std::vector<OrderLine>> parts)
{
    std::vector<OrderLine> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}
