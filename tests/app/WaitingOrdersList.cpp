#include "WaitingOrdersList.h"
#include "ListCondition.h"
#include "TForm1.h"

void setWaitingOrdersOfMay(const QString& head, const QString& search)
{
    Form1->listTimeCond = listcond::timeWindowCond(QStringLiteral("pay_time"), QStringLiteral("2024-05-01"),
                                                   QStringLiteral("00"), QStringLiteral("00"),
                                                   QStringLiteral("2024-05-31"), QStringLiteral("23"),
                                                   QStringLiteral("59"));
    Form1->listStatusCond = listcond::statusCond(QStringLiteral("等待发货"));
    Form1->listTabCond = listcond::statusTabCond(0);
    Form1->listSearchCond = search.isEmpty() ? QString() : QStringLiteral(" and ") + search;
    Form1->listPrefix = head + Form1->listTimeCond + Form1->listStatusCond;
    Form1->listSql = Form1->listPrefix + Form1->listSearchCond + Form1->listTabCond;
}

void chooseFirstWeekOfMay()
{
    Form1->DateTimePicker1->SetDate(StrToDate(QStringLiteral("2024-05-01")));
    Form1->DateTimePicker2->SetDate(StrToDate(QStringLiteral("2024-05-07")));
    Form1->ComboBox1->SetText(QStringLiteral("17"));
    Form1->ComboBox2->SetText(QStringLiteral("00"));
    Form1->ComboBox3->SetText(QStringLiteral("23"));
    Form1->ComboBox4->SetText(QStringLiteral("59"));
    Form1->ComboBox5->SetItemIndex(0);
    Form1->listOrderBy = QStringLiteral(" order by pay_time DESC,tid,orderno");
}
