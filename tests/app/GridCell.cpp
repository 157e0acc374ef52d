/*
 * Makes the record and column current, lets the grid's view open its own editor there, and sends
 * the text as key events.
 */
#include "GridCell.h"
#include "DBGridEh.h"
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

void typeIntoCell(TDBGridEh* grid, int recNo, const QString& field, const QString& text)
{
    grid->dataSet()->SetRecNo(recNo);
    int column = -1;
    for (int c = 0; c < grid->Columns()->Count(); ++c)
        if (grid->Columns()->Items(c)->FieldName() == field) column = c;
    ASSERT_GE(column, 0) << "no column " << field.toStdString();
    grid->SetSelectedIndex(column);
    QTableView* view = grid->view();
    view->edit(view->currentIndex());
    QLineEdit* editor = nullptr;
    // An editor closed earlier may linger as a hidden child, so only a visible one counts.
    for (QLineEdit* e : view->viewport()->findChildren<QLineEdit*>())
        if (!e->isHidden()) editor = e;
    ASSERT_NE(editor, nullptr) << "the cell did not open";
    // With everything selected, the first key replaces the old value.
    editor->selectAll();
    QTest::keyClicks(editor, text);
}
