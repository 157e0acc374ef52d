/*
 * Fills the paid-between controls of the global Form1, which must exist by then, and turns a tab
 * index into a mouse click.
 */
#include "ListWindow.h"
#include "TForm1.h"
#include <QTest>
#include <QToolButton>

void choosePaidBetween(const QString& from, const QString& to)
{
    TForm1* f = Form1;
    f->DateTimePicker1->SetDate(StrToDate(from));
    f->DateTimePicker2->SetDate(StrToDate(to));
    f->ComboBox1->SetText(QStringLiteral("00"));
    f->ComboBox2->SetText(QStringLiteral("00"));
    f->ComboBox3->SetText(QStringLiteral("23"));
    f->ComboBox4->SetText(QStringLiteral("59"));
    f->ComboBox5->SetItemIndex(0);
}

void clickTab(TTabControl* tabs, int index)
{
    // Buttons come in child order, so `index` counts from 0 and must exist.
    QWidget* tab = tabs->Widget()->findChildren<QToolButton*>().at(index);
    QTest::mouseClick(tab, Qt::LeftButton, Qt::NoModifier, tab->rect().center());
}
