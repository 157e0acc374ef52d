/*
 * Starts the application with its main window and drives the history page the way a seller does,
 * through its fields and its button. SetUp must come first, as it creates the forms and sets the
 * print-time window that query() then searches. listed() reads back the result.
 */
#include "HistoryFixture.h"
#include "TForm1.h"
#include "TForm3.h"

void HistoryTest::SetUp()
{
    AppTest::SetUp();
    createMainWindow();
    Application->CreateForm(Form3);
    chooseFirstWeekOfMay();
}

void HistoryTest::chooseFirstWeekOfMay()
{
    Form1->DateTimePicker3->SetDate(StrToDate(QStringLiteral("2024-05-01")));
    Form1->ComboBox11->SetText(QStringLiteral("00"));
    Form1->DateTimePicker4->SetDate(StrToDate(QStringLiteral("2024-05-07")));
}

void HistoryTest::query(const QString& field, const QString& value, bool exact)
{
    Form1->ComboBox17->SetText(field);
    Form1->ComboBox18->SetText(value);
    Form1->RadioGroup2->SetItemIndex(exact ? 0 : 1);
    Form1->SpeedButton31->Click();
}

QStringList HistoryTest::listed() const
{
    QStringList tids;
    TMemTableEh* rows = Form1->MemTableEh3;
    // A grid that is not open counts as empty. Reading the tids moves the table's current row and
    // leaves it at the end.
    if (!rows->Active()) return tids;
    for (rows->First(); !rows->Eof(); rows->Next()) tids << rows->FieldByName(QStringLiteral("tid"))->AsString();
    return tids;
}

OrderLine archived(const QString& tid)
{
    OrderLine line;
    line.tid = tid;
    line.nick = QStringLiteral("买家") + tid;
    line.name = QStringLiteral("收件人") + tid;
    line.printed = true;
    // Fills the map afresh; tests add to it or overwrite a key afterwards.
    line.extra = {{QStringLiteral("printime"), QStringLiteral("2024-05-03 12:00:00")}, {QStringLiteral("outb"), 1}};
    return line;
}

std::vector<OrderLine> concat(std::initializer_list<std::vector<OrderLine>> parts)
{
    std::vector<OrderLine> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}
