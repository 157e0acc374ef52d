#pragma once
// Reading the services' answers to a waybill-number request, as JSON (AnswerJson.h).
// Answers are outside data: any text, cut anywhere. A value the answer does not carry
// readably is absent, an empty number is no number, and an absent value is never
// written over the order's own.
#include <QByteArray>
#include <QString>
#include <optional>

struct WaybillMarks {
    std::optional<QByteArray> number;           // 快递单号; set only when a number came
    std::optional<QByteArray> destination;      // 目的地
    std::optional<QByteArray> destinationCode;  // 目的地编码
    std::optional<QByteArray> hub;              // 集包地
    std::optional<QByteArray> hubCode;          // 集包地编码
};

// The marks a new number of a one-parcel order is written with. The routing marks
// belong to the number: when it replaces one (`replaces`), a mark its answer lacks is
// emptied, never left standing from the number before; an order's first number keeps
// the marks the order already had where its answer has none.
WaybillMarks marksOfNewNumber(WaybillMarks marks, bool replaces);

// The relay's and the gateway's answer: the number and the routing marks of the print
// data, a JSON document held as a text of the answer.
WaybillMarks readPlatformAnswer(const QByteArray& answer);
// Why a platform answer without a number failed, as the seller is told it.
QString platformFailureMessage(const QByteArray& answer);

// KDNiao's answer as it came; its values are read without their blanks and
// backslashes. isYto: the account's
// carrier keeps the whole mark text as the destination code. nameIsHub: the carrier
// files DestinatioName as the hub (集包地) rather than in the mark text. The routing
// marks are read whether or not a number came.
WaybillMarks readKdnAnswer(const QByteArray& answer, bool isYto, bool nameIsHub = false);
// Why KDNiao refused, in its own words (its Reason); empty when it does not say.
QString kdnReason(const QByteArray& answer);

// The destination of a postal order: the district and the position of its postcode
// row as two digits, or the city when there is no district.
QByteArray postalDestination(const QByteArray& district, const QByteArray& city, int postcodeRow);
// The hub of a postal order: "<province>-<city>" without the administrative words.
QByteArray postalHub(const QByteArray& province, const QByteArray& city);
