#include "NumberAnswer.h"
#include "WaybillRequest.h"

namespace {

std::optional<QByteArray> valueAt(const QByteArray& answer, qsizetype keyAt, qsizetype offset, char stop)
{
    if (keyAt < 0 || keyAt + offset > answer.size()) return std::nullopt;
    const qsizetype end = answer.indexOf(stop, keyAt + offset);
    if (end < 0) return std::nullopt;
    return answer.mid(keyAt + offset, end - keyAt - offset);
}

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
    const qsizetype encrypted = answer.indexOf("\"encryptedData");
    if (encrypted >= 0) {
        // The print data as the cloud-print path takes it: from the character before
        // the quote up to the first "}" after it, unescaped.
        const qsizetype start = qMax<qsizetype>(encrypted - 1, 0);
        const qsizetype close = answer.indexOf('}', encrypted);
        QByteArray data = answer.mid(start, close < 0 ? -1 : close - start);
        data.replace("\\", "");
        read.printData = data;
    } else if (withMarks) {
        read.marks = readPlatformAnswer(answer);
    }
    read.marks.number = channel == 1 ? valueAt(answer, answer.indexOf("\"waybill_code"), 16, '"')
                                     : valueAt(answer, answer.indexOf("\"waybillCode\""), 15, '"');
    return read;
}

WaybillMarks readKdnNumberAnswer(const QByteArray& answer, const QByteArray& carrier)
{
    if (isPostalCarrier(carrier)) return {valueAt(answer, answer.indexOf("LogisticCode"), 15, '"'), {}, {}, {}, {}};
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
