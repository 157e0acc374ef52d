#include "EditorFixture.h"
#include "StdCtrls.h"
#include "TForm1.h"
#include "TForm10.h"
#include "Typing.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

void EditorTest::SetUp()
{
    AppTest::SetUp();
    answerLogin(script);
    startProgram();
    Form1->N11Click(nullptr);
    QWidget* window = Form10->Widget();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
    script.ClearLog();
}

void EditorTest::dropDown(TComboBox* box)
{
    static_cast<QComboBox*>(box->Widget())->showPopup();
    QApplication::processEvents();
    QApplication::processEvents();
}

void EditorTest::pick(TComboBox* box, int entry)
{
    auto* combo = static_cast<QComboBox*>(box->Widget());
    combo->showPopup();
    combo->view()->setCurrentIndex(combo->model()->index(entry, 0));
    QTest::keyClick(combo->view(), Qt::Key_Return);
    QApplication::processEvents();
    QApplication::processEvents();
}

void EditorTest::type(TComboBox* box, const QString& text)
{
    QLineEdit* edit = static_cast<QComboBox*>(box->Widget())->lineEdit();
    edit->setFocus();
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
