#pragma once
// What a waybill-number answer gives the order, read as the JSON it is (AnswerJson.h).
// Answers are outside data (any text, cut anywhere): a value the answer does not carry
// readably is absent, an empty number is no number, and an absent value leaves the
// order's column as it was.
#include "WaybillAnswer.h"
#include <QByteArray>
#include <optional>

struct NumberAnswer {
    WaybillMarks marks;                    // number and routing columns
    std::optional<QByteArray> printData;   // the relay's or gateway's encrypted print data
};

// Relay (channel 1) or gateway (channel 2). withMarks: read the routing columns of a
// plain answer (a batch reads them only for templates that print them itself).
NumberAnswer readRelayOrLinkAnswer(const QByteArray& answer, int channel, bool withMarks = true);

// KDNiao, as it came. carrier: the shop's 快递, which
// decides how the routing marks are filed. A postal carrier gets its routing from the
// order (postalRouting) rather than from the answer.
WaybillMarks readKdnNumberAnswer(const QByteArray& answer, const QByteArray& carrier);
// KDNiao for one parcel of several, any carrier: the whole sorting text as 目的地 and
// the destination code found in it by parcelDestinationCode.
WaybillMarks readKdnParcelAnswer(const QByteArray& answer, const QByteArray& carrier);
// The one- to three-character code after the sorting text's second blank or "-"
// ("杭州310-01" gives 01, "300-105-02" gives 02); nothing when none passes as a code.
std::optional<QByteArray> parcelDestinationCode(QByteArray sorting);
// The routing of a postal order: districtIndex as writePostalPostcode answered it.
WaybillMarks postalRouting(const QByteArray& district, const QByteArray& city, const QByteArray& province, int districtIndex);
