#include "GridFixture.h"
#include "ListCondition.h"
#include "TForm1.h"
#include <QFile>
#include <sqlite3.h>

OrderLine waitingOrder(int n, const QString& nick)
{
    OrderLine o;
    o.tid = QStringLiteral("T%1").arg(n, 3, 10, QLatin1Char('0'));
    o.payTime = QStringLiteral("2024-05-03 10:%1:00").arg(n, 2, 10, QLatin1Char('0'));
    o.nick = nick;
    o.name = QStringLiteral("收件人%1").arg(n);
    o.items = QStringLiteral("商品%1").arg(n);
    return o;
}

void GridTest::start(const std::vector<OrderLine>& lines)
{
    insertOrders(file(QStringLiteral("order.dba")), lines);
    detailsRecNo = 0;  // as at the program's start
    answerLogin(script);
    startProgram();
    listOrders();
    script.ClearLog();
}

void GridTest::listOrders(const QString& search)
{
    Form1->listTimeCond = listcond::timeWindowCond(QStringLiteral("pay_time"), QStringLiteral("2024-05-01"),
                                                   QStringLiteral("00"), QStringLiteral("00"),
                                                   QStringLiteral("2024-05-31"), QStringLiteral("23"),
                                                   QStringLiteral("59"));
    Form1->listStatusCond = listcond::statusCond(QStringLiteral("等待发货"));
    Form1->listTabCond = listcond::statusTabCond(0);
    Form1->listSearchCond = search.isEmpty() ? QString() : QStringLiteral(" and ") + search;
    Form1->listPrefix = (search.isEmpty() ? listcond::plainHead : listcond::mergedHead) + Form1->listTimeCond +
                        Form1->listStatusCond;
    Form1->listSql = Form1->listPrefix + Form1->listSearchCond + Form1->listTabCond;
    if (!search.isEmpty()) Form1->listSql += QLatin1Char(')');
    Form1->reopenList();
}

void GridTest::tickWhere(const QString& condition)
{
    exec(QStringLiteral("order.dba"), QStringLiteral("update shou set gid=1 where ") + condition);
    Form1->reloadListRows(1);
}

void GridTest::exec(const QString& database, const QString& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path(database)).constData(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

QStringList GridTest::column(const QString& database, const QString& sql) const
{
    QStringList values;
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path(database)).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW)
            values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    } else {
        ADD_FAILURE() << sqlite3_errmsg(db);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return values;
}

QStringList GridTest::storedTicks(const QString& database) const
{
    return column(database, QStringLiteral("select tid||'/'||orderno||'='||gid from shou order by tid,orderno"));
}

QStringList GridTest::gridColumn(const QString& field) const
{
    QStringList values;
    TMemTableEh* rows = Form1->MemTableEh1;
    const int at = rows->RecNo();
    for (rows->First(); !rows->Eof(); rows->Next()) values << rows->FieldByName(field)->AsString();
    if (at > 0) rows->SetRecNo(at);
    return values;
}

void GridTest::clickCell(int recNo, int column)
{
    Form1->MemTableEh1->SetRecNo(recNo);
    Form1->DBGridEh1->SetSelectedIndex(column);
    Form1->DBGridEh1->OnCellClick(Form1->DBGridEh1->Columns()->Items(column));
}
