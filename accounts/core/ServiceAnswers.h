#pragma once
// Reading the answers that store an authorisation: the relay's shop profile
// (addr.jsp) and the gateway's subscription query. Both are read as the JSON they
// are, so blanks between tokens, members in another order and escapes give the
// same values. An answer that is no such JSON, or holds a value of another kind
// where a text is read, is unreadable: the caller stores nothing from it.
// Appliers write the shop row's columns into `row` (column name -> text), which
// holds the row's values before, so columns an answer leaves alone keep them.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

using RowValues = QHash<QString, QString>;

// The relay writes the shop's data as a JSON object and, when it keeps a sender
// profile for the shop, a second object with its names and texts in single quotes.
struct ShopAnswer {
    QString nick;                       // blank: the platform has not authorised the program for the shop
    QHash<QString, QString> shop;       // the shop's values by member name, its own before nested ones
    QHash<QString, QString> profile;    // the sender profile's values; empty when the relay keeps none
};
std::optional<ShopAnswer> readShopAnswer(const QByteArray& gbkAnswer);
// seller_id (its digits), type and lb, the address and contact columns with their
// copies, and the relay's sender profile over them.
void applyShopAnswer(const ShopAnswer& answer, RowValues& row);

struct SubscriptionAnswer {
    bool refused = false;               // the gateway did not accept the code
    QHash<QString, QString> values;     // the first subscription's values by member name
};
std::optional<SubscriptionAnswer> readSubscriptionAnswer(const QByteArray& gbkAnswer);
// The subscription's shipping address and carrier code into the row.
void applySubscriptionAnswer(const SubscriptionAnswer& answer, RowValues& row);

// The e-order service's answer to an online application: accepted when its member
// Success is true, however the answer is spaced or ordered; the words inside a text
// of the answer are no acceptance.
bool applicationAccepted(const QByteArray& gbkAnswer);
