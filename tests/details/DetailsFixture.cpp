#include "DetailsFixture.h"
#include "ListCondition.h"
#include "TForm1.h"
#include <QFile>
#include <sqlite3.h>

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
    exec(QStringLiteral("order.dba"),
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

void DetailsTest::listOrders(const QString& search)
{
    Form1->listTimeCond = listcond::timeWindowCond(QStringLiteral("pay_time"), QStringLiteral("2024-05-01"),
                                                   QStringLiteral("00"), QStringLiteral("00"),
                                                   QStringLiteral("2024-05-31"), QStringLiteral("23"),
                                                   QStringLiteral("59"));
    Form1->listStatusCond = listcond::statusCond(QStringLiteral("等待发货"));
    Form1->listTabCond = listcond::statusTabCond(0);
    Form1->listSearchCond = search.isEmpty() ? QString() : QStringLiteral(" and ") + search;
    Form1->listPrefix = listcond::plainHead + Form1->listTimeCond + Form1->listStatusCond;
    Form1->listSql = Form1->listPrefix + Form1->listSearchCond + Form1->listTabCond;
    Form1->listOrderBy = QStringLiteral(" order by pay_time DESC,tid,orderno");
    Form1->reopenList();
}

void DetailsTest::openDetails(const QString& tid, int orderno)
{
    ASSERT_TRUE(Form1->MemTableEh1->Locate(QStringLiteral("tid;orderno"), QVariantList{tid, orderno}));
    Form1->SpeedButton17->Click();
}

void DetailsTest::exec(const QString& database, const QString& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file(database)).constData(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

QStringList DetailsTest::column(const QString& database, const QString& sql) const
{
    QStringList out;
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(file(database)).constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return out;
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    } else {
        ADD_FAILURE() << sqlite3_errmsg(db);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return out;
}

QString DetailsTest::gridField(const QString& tid, const QString& field) const
{
    TMemTableEh* grid = Form1->MemTableEh1;
    if (!grid->Locate(QStringLiteral("tid;orderno"), QVariantList{tid, 1})) return QStringLiteral("<not listed>");
    return grid->FieldByName(field)->AsString();
}
