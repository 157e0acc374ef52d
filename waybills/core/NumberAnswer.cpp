#include "NumberAnswer.h"
#include "AnswerJson.h"
#include "WaybillRequest.h"

namespace {

bool isSeparator(char c) { return c == ' ' || c == '-'; }

// The 1-based position of the first separator from `from` to `to`, or `none`.
qsizetype separatorAt(const QByteArray& s, qsizetype from, qsizetype to, qsizetype none)
{
    for (qsizetype p = from; p <= to; ++p)
        if (isSeparator(s[p - 1])) return p;
    return none;
}

// The text after the first separator that is not the last byte.
QByteArray afterFirstSeparator(const QByteArray& s)
{
    return s.mid(separatorAt(s, 1, s.size() - 1, s.size()));
}

bool isCode(const QByteArray& s) { return (s >= "0" && s <= "9") || (s >= "A" && s <= "Z"); }

}  // namespace

NumberAnswer readRelayOrLinkAnswer(const QByteArray& answer, int channel, bool withMarks)
{
    NumberAnswer read;
    const std::optional<Json::Value> root = parseAnswer(answer);
    if (!root || refusedBy(*root)) return read;
    const std::vector<Json::Value> encrypted = objectsHolding(embeddedDocuments(*root), "encryptedData");
    if (!encrypted.empty()) {
        // The print data as the cloud-print path takes it: the members beside the encrypted data.
        read.printData = membersText(encrypted.front());
    } else if (withMarks) {
        read.marks = readPlatformAnswer(answer);
    }
    // The number stands in the answer itself, not in its print data.
    read.marks.number = nonBlank(textOf(*root, channel == 1 ? "waybill_code" : "waybillCode"));
    return read;
}

WaybillMarks readKdnNumberAnswer(const QByteArray& answer, const QByteArray& carrier)
{
    if (isPostalCarrier(carrier)) return {readKdnAnswer(answer, false).number, {}, {}, {}, {}};
    WaybillMarks marks = readKdnAnswer(answer, carrier == "YTO", carrier == "UC");
    // No mark at all is an empty mark text: both columns are emptied.
    if (!marks.destination) marks.destination = marks.destinationCode = QByteArray();
    return marks;
}

WaybillMarks postalRouting(const QByteArray& district, const QByteArray& city, const QByteArray& province, int districtIndex)
{
    WaybillMarks marks;
    marks.destination = postalDestination(district, city, districtIndex);
    marks.hub = postalHub(province, city);
    return marks;
}

std::optional<QByteArray> parcelDestinationCode(QByteArray s)
{
    std::optional<QByteArray> code;
    s = afterFirstSeparator(s);
    const qsizetype q = separatorAt(s, 1, s.size(), s.size() + 1);
    if (q < 4) {
        s = s.left(q - 1);
        if (isCode(s)) code = s;
    }
    s = afterFirstSeparator(s);
    s = s.left(separatorAt(s, 2, s.size(), s.size() + 1) - 1);
    if (isCode(s)) code = s;
    return code;
}

WaybillMarks readKdnParcelAnswer(const QByteArray& answer, const QByteArray& carrier)
{
    // Read as a YTO answer, the code column holds the whole sorting text.
    WaybillMarks marks = readKdnAnswer(answer, true, carrier == "UC");
    const QByteArray sorting = marks.destinationCode.value_or(QByteArray());
    marks.destination = sorting;
    marks.destinationCode = parcelDestinationCode(sorting);
    return marks;
}
