/*
 * Builds test orders and drives the program for the details tests. The orders and the admin user
 * go into order.dba first; then the login answers are queued, the program starts and its list of
 * waiting orders is filled. Opening an order or reading a grid field afterwards moves the grid's
 * current row.
 */
#include "DetailsFixture.h"
#include "TForm1.h"
#include "WaitingOrdersList.h"

void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

OrderLine waitingOrder(const QString& tid)
{
    OrderLine o;
    o.tid = tid;
    o.nick = QStringLiteral("买家") + tid;
    o.name = QStringLiteral("收件人") + tid;
    o.mobile = QStringLiteral("13800000000");
    o.town = QStringLiteral("西溪街道");
    o.extra[QStringLiteral("详细地址")] = QStringLiteral("西溪街道文三路1号");
    return o;
}

void DetailsTest::start(const std::vector<OrderLine>& lines, bool orderRight)
{
    prepare(lines, orderRight);
    launch();
}

void DetailsTest::prepare(const std::vector<OrderLine>& lines, bool orderRight)
{
    insertOrders(file(QStringLiteral("order.dba")), lines);
    // The user's odedit column carries the order right: -1 grants it, 0 withholds it.
    execSql(QStringLiteral("order.dba"),
         QStringLiteral("insert into userid (user,pass,odedit,mbedit,sysedit,useredit,bz,\"index\") "
                        "values ('admin','480915',%1,-1,-1,-1,1,1)")
             .arg(orderRight ? -1 : 0));
}

void DetailsTest::launch()
{
    answerLogin(script);
    startProgram();
    listOrders();
}

void DetailsTest::listOrders(const QString& field, const QString& value) { listWaitingOrdersOfMay(field, value); }

void DetailsTest::openDetails(const QString& tid, int orderno)
{
    ASSERT_TRUE(Form1->MemTableEh1->Locate(QStringLiteral("tid;orderno"), QVariantList{tid, orderno}));
    Form1->SpeedButton17->Click();
}

QString DetailsTest::gridField(const QString& tid, const QString& field) const
{
    TMemTableEh* grid = Form1->MemTableEh1;
    // Key 1 is the head row. An unlisted order gives a marker text, so a test never reads fields
    // of whatever row happens to be current.
    if (!grid->Locate(QStringLiteral("tid;orderno"), QVariantList{tid, 1})) return QStringLiteral("<not listed>");
    return grid->FieldByName(field)->AsString();
}
