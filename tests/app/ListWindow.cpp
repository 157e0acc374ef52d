#include "ListWindow.h"
#include "TForm1.h"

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
