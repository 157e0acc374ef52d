/*
 * Starts the whole program for a test and drives its order editor through the real widgets, so
 * that the forms' own handlers run. SetUp logs in, opens the editor and empties the message log.
 * openOrderAt then stores an order, finds it through the main window's search and opens it, and
 * the list and typing helpers work on the boxes of that editor. Everything goes through the global
 * forms Form1 and Form10, so what one call leaves there is what the next one meets.
 */
#include "EditorFixture.h"
#include "ListWindow.h"
#include "OrderGenerator.h"
#include "StdCtrls.h"
#include "TForm1.h"
#include "TForm10.h"
#include "Typing.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {
// The window of `widget` as the one the seller works in, as a click into it makes it.
void activateWindowOf(QWidget* widget)
{
    QWidget* window = widget->window();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
}
}

void EditorTest::SetUp()
{
    AppTest::SetUp();
    answerLogin(script);
    startProgram();
    Form1->N11Click(nullptr);
    activateWindowOf(Form10->Widget());
    // Messages shown during the start are dropped, so a test that expects an empty log sees just
    // its own.
    script.ClearLog();
}

void EditorTest::openOrderAt(const QString& province, const QString& city, const QString& district)
{
    OrderLine order;
    // The counter goes up before it is used and is padded to two digits, giving R01, then R02. A
    // number of its own lets the search below find exactly one record.
    order.tid = QStringLiteral("R%1").arg(++ordersOpened_, 2, 10, QLatin1Char('0'));
    order.name = QStringLiteral("张三");
    order.province = province;
    order.city = city;
    order.district = district;
    insertOrders(file(QStringLiteral("order.dba")), {order});
    Form10->SpeedButton10->Click();
    choosePaidBetween(QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"));
    Form1->ComboBox6->SetText(QStringLiteral("订单号"));
    Form1->ComboBox7->SetText(order.tid);
    Form1->SpeedButton22->Click();
    ASSERT_EQ(Form1->MemTableEh1->RecordCount(), 1);
    Form1->MenuItem3Click(Form1->MenuItem3);
    ASSERT_TRUE(Form10->Visible());
    for (TComboBox* box : {Form10->ComboBox2, Form10->ComboBox3}) {
        dropDown(box);
        QTest::keyClick(static_cast<QComboBox*>(box->Widget())->view(), Qt::Key_Escape);
    }
}

void EditorTest::dropDown(TComboBox* box)
{
    activateWindowOf(box->Widget());
    static_cast<QComboBox*>(box->Widget())->showPopup();
    QApplication::processEvents();
    QApplication::processEvents();
}

void EditorTest::pick(TComboBox* box, int entry)
{
    auto* combo = static_cast<QComboBox*>(box->Widget());
    activateWindowOf(combo);
    combo->showPopup();
    // The row is made current first, since Return takes the list's current row.
    combo->view()->setCurrentIndex(combo->model()->index(entry, 0));
    QTest::keyClick(combo->view(), Qt::Key_Return);
    QApplication::processEvents();
    QApplication::processEvents();
}

void EditorTest::type(TComboBox* box, const QString& text)
{
    QLineEdit* edit = static_cast<QComboBox*>(box->Widget())->lineEdit();
    edit->setFocus();
    // Moves the cursor behind the text and drops any selection, so the typed keys append and
    // replace nothing.
    edit->end(false);
    typeInto(edit, text);
}

void EditorTest::type(TEdit* edit, const QString& text)
{
    auto* line = static_cast<QLineEdit*>(edit->Widget());
    line->setFocus();
    line->end(false);
    typeInto(line, text);
}

QStringList EditorTest::items(TComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->Items()->Count(); ++i) out << box->Items()->Strings(i);
    return out;
}

QStringList EditorTest::rows(const QString& sql)
{
    // This query is shared with the program, so it is closed before its statement is replaced and
    // again after reading.
    TADOQuery* query = Form1->ADOQuery3;
    query->Close();
    query->SQL()->SetText(sql);
    query->Open();
    QStringList out;
    for (query->First(); !query->Eof(); query->Next()) {
        QStringList cells;
        for (int i = 0; i < query->FieldCount(); ++i) cells << query->Fields(i)->AsString();
        out << cells.join('|');
    }
    query->Close();
    return out;
}
