#pragma once
// The program started and logged in on the settings page, the shop "admin" with a
// session, the relay answering on 127.0.0.1, and a goods catalogue of the test's own.
#include "AppFixture.h"
#include "FakeWebService.h"
#include "OrderGenerator.h"
#include <QStringList>

struct CatalogueRow {
    QString itemId;   // zid
    QString title;
    QString shortName;
    int type = 0;
    int listed = 1;   // modi
};

class GoodsTest : public AppTest {
protected:
    // Writes the catalogue rows and order lines, starts the program and shows the settings page.
    void startWith(const std::vector<CatalogueRow>& goods, const std::vector<OrderLine>& lines = {});

    // The relay's goods answer for the items (num_iid as a number), as JSON text.
    static QString goodsAnswer(const QList<QPair<qint64, QString>>& items);
    // 刷新 with the relay answering `answer` on the endpoint of the kind listed.
    void download(const FakeAnswer& answer);

    // The catalogue as "zid|品名|简称|type|modi", in id order.
    QStringList catalogue() const;
    // The goods grid's rows as "品名|简称", in grid order.
    QStringList gridRows() const;

    DialogScript script;
    FakeWebService relay;
};
