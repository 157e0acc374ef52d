/*
 * Sets the orders page's filters through the global Form1, which must already exist; one function
 * also runs the query, the other leaves that to its caller.
 */
#include "WaitingOrdersList.h"
#include "ListWindow.h"
#include "TForm1.h"

void listWaitingOrdersOfMay(const QString& field, const QString& value)
{
    TForm1* f = Form1;
    choosePaidBetween(QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"));
    f->ComboBox6->SetText(field);
    f->ComboBox7->SetText(value);
    f->SpeedButton22->Click();
    clickTab(f->TabControl2, 0);
}

void chooseFirstWeekOfMay()
{
    choosePaidBetween(QStringLiteral("2024-05-01"), QStringLiteral("2024-05-07"));
    Form1->ComboBox1->SetText(QStringLiteral("17"));
}
