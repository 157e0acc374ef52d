#pragma once
// Seller pages as the shop platform lays them out, reduced to the markers the reader
// looks for; the text sits in a plain-text script block, which a browser keeps byte
// for byte.
#include <QString>
#include <QStringList>
#include <vector>

struct ListedOrder {
    QString id;
    char flag = '0';
    QStringList itemValues;   // an empty entry: an itemInfo block without a value
};

// The sold-items list: the marks of the sold-items page in its head, the orders after
// its first 30000 bytes. `total` empty: no total on the page.
QString soldListText(const std::vector<ListedOrder>& orders, const QString& total);

struct DetailLine {
    QString oid;
    QString price;
    QString quantity;
    QString state;            // the state text shown beside the line
    QStringList variant;      // the line's variant names
    QString picture;          // the picture address as the page escapes it
};

struct DetailOrder {
    QString nick = QStringLiteral("buyer1");
    QString memo;             // empty: no memo on the page
    QString message;          // empty: no message
    QString postage = QStringLiteral("12.00");
    QString created = QStringLiteral("2024-05-03 10:00:00");
    QString paid = QStringLiteral("2024-05-03 10:05:00");   // empty: no payment time
    QString title = QStringLiteral("红色T恤");
    QString total = QStringLiteral("128.00");
    QString addressLine = QStringLiteral("张三，86-13800001111，浙江省 杭州市 西湖区 西溪街道 文三路1号 ，");
    std::vector<DetailLine> lines;
};

QString detailText(const DetailOrder& order);

// A whole page around a text, declaring its code page.
QString pageAround(const QString& text, const char* charset);
