#pragma once
// Reading the answers that store an authorisation: the relay's shop profile
// (addr.jsp) and the gateway's subscription query. The answers are read as the
// services write them, by the first occurrence of a search text and a fixed
// offset to the value, on the answer's GBK bytes; a value ends at its terminator.
// Readers write the shop row's columns into `row` (column name -> text), which
// holds the row's values before, so columns an answer leaves alone keep them.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

using RowValues = QHash<QString, QString>;

// The shop's nick; nothing when the answer has none (the platform has not
// authorised the program for the shop).
std::optional<QString> shopNick(const QByteArray& answer);
// The columns of the shop's row from the profile answer: seller_id (its digits),
// type and lb, the address and contact columns with their copies, and the relay's
// sender profile over them.
void readShopAnswer(const QByteArray& answer, RowValues& row);
// The subscription's shipping address and carrier code into the row.
void readSubscriptionAnswer(const QByteArray& answer, RowValues& row);
// A gateway answer that refuses the code: "false" within its first 25 bytes.
bool subscriptionRefused(const QByteArray& answer);
