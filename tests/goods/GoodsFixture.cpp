/*
 * Prepares the databases and the running program for the goods tests, plays the relay's part and
 * reads the results back as text. startWith has to come first, because the other steps need the
 * main form and the relay address it sets. A download then goes through the program's own button,
 * and its effect can be compared in the stored table and in the grid, both given as fields joined
 * by '|'.
 */
#include "GoodsFixture.h"
#include "SqlRows.h"
#include "TForm1.h"
#include <QCoreApplication>

void GoodsTest::startWith(const std::vector<CatalogueRow>& goods, const std::vector<OrderLine>& lines)
{
    // Values go into the statement as they are, so test titles must hold no apostrophe and no %
    // followed by a digit.
    for (const CatalogueRow& g : goods)
        execSql(QStringLiteral("backup.dba"),
                QStringLiteral("insert into jxc_citem (zid,品名,简称,type,modi,modified) values ('%1','%2','%3',%4,%5,"
                               "'2024-05-01 10:00:00')")
                    .arg(g.itemId, g.title, g.shortName)
                    .arg(g.type)
                    .arg(g.listed));
    execSql(QStringLiteral("order.dba"), QStringLiteral("update tuser set sess='SESS-1' where 用户名='admin'"));
    if (!lines.empty()) insertOrders(file(QStringLiteral("order.dba")), lines);
    answerLogin(script);
    startProgram();
    ASSERT_FALSE(Application->Terminated());
    // Drops the messages of the login, so that a test sees only those it causes itself.
    script.ClearLog();
    Form1->Label61->SetCaption(relay.url(QStringLiteral("/relay/")));
    Form1->SpeedButton2->Click();
}

QString GoodsTest::goodsAnswer(const QList<QPair<qint64, QString>>& items)
{
    // Titles are not escaped: one with a double quote or backslash would break the JSON.
    QStringList elements;
    for (const auto& [id, title] : items)
        elements << QStringLiteral("{\"num_iid\":%1,\"title\":\"%2\",\"price\":\"9.90\"}").arg(id).arg(title);
    return QStringLiteral("{\"items_get_response\":{\"total_results\":%1,\"items\":{\"item\":[%2]}}}")
        .arg(items.size())
        .arg(elements.join(','));
}

void GoodsTest::download(const FakeAnswer& answer)
{
    // Queued at both addresses, so the same call serves whichever list is selected; the other
    // answer stays unused.
    relay.answer(QStringLiteral("/relay/itemon.jsp"), answer);
    relay.answer(QStringLiteral("/relay/itemin.jsp"), answer);
    Form1->SpeedButton16->Click();
}

QStringList GoodsTest::catalogue() const
{
    QStringList rows;
    // Ordered by id, so rows a test adds come after the seeded ones.
    for (const QStringList& r : sqlRows(file(QStringLiteral("backup.dba")),
                                        QStringLiteral("select zid,品名,简称,type,modi from jxc_citem order by id")))
        rows << r.join('|');
    return rows;
}

QStringList GoodsTest::gridRows() const
{
    QStringList rows;
    TDataSet* grid = Form1->MemTableEh2;
    const int recNo = grid->RecNo();
    for (grid->First(); !grid->Eof(); grid->Next())
        rows << grid->FieldByName(QStringLiteral("品名"))->AsString() + '|' +
                    grid->FieldByName(QStringLiteral("简称"))->AsString();
    // Walking the grid moves its cursor, and the buttons act on the current row, so the place is
    // restored. An empty grid has none.
    if (recNo > 0) grid->SetRecNo(recNo);
    return rows;
}
