#include "WaybillAnswer.h"
#include "Gbk.h"
#include "GbkBytes.h"

namespace {

// The value starting `offset` bytes after the key's start and running up to the
// terminator; absent when the key is missing or the answer ends before the terminator.
std::optional<QByteArray> valueAfter(const QByteArray& answer, qsizetype keyAt, qsizetype offset, char terminator)
{
    if (keyAt < 0) return std::nullopt;
    const qsizetype start = keyAt + offset;
    if (start > answer.size()) return std::nullopt;
    const qsizetype end = answer.indexOf(terminator, start);
    if (end < 0) return std::nullopt;
    return answer.mid(start, end - start);
}

std::optional<QByteArray> kdnValue(const QByteArray& answer, const char* key, qsizetype offset)
{
    return valueAfter(answer, answer.indexOf(key), offset, '"');
}

bool startsAt(const QByteArray& text, qsizetype at, const char* word)
{
    return at >= 0 && at <= text.size() && text.mid(at).startsWith(word);
}

}

WaybillMarks marksOfNewNumber(WaybillMarks marks, bool replaces)
{
    if (!replaces)
        return marks;
    for (std::optional<QByteArray>* mark : {&marks.destination, &marks.destinationCode, &marks.hub, &marks.hubCode})
        if (!*mark) *mark = QByteArray();
    return marks;
}

WaybillMarks readPlatformAnswer(const QByteArray& answer)
{
    WaybillMarks marks;
    // The consolidation block lists its code and name in either order.
    const qsizetype c = answer.indexOf("consoli");
    if (c >= 0) {
        const bool codeFirst = startsAt(answer, c + 19, "code");
        if (codeFirst || startsAt(answer, c + 19, "name")) {
            const auto firstValue = valueAfter(answer, c, 28, '\\');
            (codeFirst ? marks.hubCode : marks.hub) = firstValue;
            if (firstValue) {
                const qsizetype len = firstValue->size();
                if (startsAt(answer, c + 33 + len, codeFirst ? "name" : "code"))
                    (codeFirst ? marks.hub : marks.hubCode) = valueAfter(answer, c, 42 + len, '\\');
            }
        }
    }
    const qsizetype s = answer.indexOf("sortation");
    if (s >= 0) {
        marks.destination = valueAfter(answer, s, 24, '\\');
        marks.destinationCode = valueAfter(answer, answer.indexOf("routeCode"), 14, '\\');
    }
    marks.number = valueAfter(answer, answer.indexOf("\\\"waybillCode"), 18, '\\');
    return marks;
}

QString platformFailureMessage(const QByteArray& answer)
{
    if (answer.contains("invalid-sessionkey")) return QStringLiteral("店铺授权已失效或尚未获取，请到基础设置中获取店铺授权！");
    if (answer.contains("subscribe service not found"))
        return QStringLiteral("请点右键，在获取电子面单号中查看是否开通此快递电子面单！");
    if (answer.contains("shipping address cannot match any service") ||
        answer.contains("cpcode or cpId can not both be nullthen"))
        return QStringLiteral("获取电子面单号失败，请点右键，在获取电子面单号中重试！");
    if (answer.contains(toGbk(QStringLiteral("余额不足")))) return QStringLiteral("获取电子面单号失败，请检查可用单号数量！");
    if (answer.contains("Missing session"))
        return QStringLiteral("获取电子面单号失败，请到基础设置中获取授权或手动录入快递单号！");
    const qsizetype sub = answer.indexOf("sub_msg");
    if (sub >= 0) {
        // The service's own words; an answer cut before the closing quote gives what came.
        const QByteArray rest = answer.mid(qMin(sub + 10, answer.size()));
        const qsizetype end = rest.indexOf('"');
        return fromGbk(end < 0 ? rest : rest.left(end));
    }
    if (answer.contains(toGbk(QStringLiteral("鉴权失败"))))
        return QStringLiteral("软件zuvu电子面单授权失效，请在基础设置中重新获取授权或点右键-获取电子面单号重试！");
    return QStringLiteral("获取电子面单号失败,请点右键-获取电子面单号重试！");
}

WaybillMarks readKdnAnswer(const QByteArray& answer, bool isYto, bool nameIsHub)
{
    WaybillMarks marks;
    marks.number = kdnValue(answer, "LogisticCode", 15);

    const auto name = kdnValue(answer, "DestinatioName", 17);
    QByteArray mark;
    bool anyMark = false;
    for (const auto& part : {kdnValue(answer, "MarkDestination", 18), nameIsHub ? std::nullopt : name,
                             kdnValue(answer, "DestinatioCode", 17)}) {
        if (part) mark += *part;
        anyMark = anyMark || part.has_value();
    }
    if (anyMark) {
        if (isYto) {
            marks.destination = QByteArray();
            marks.destinationCode = mark;
        } else {
            // The code begins after the first blank or "-" that a digit or capital follows.
            qsizetype split = -1;
            for (qsizetype i = 0; i + 1 < mark.size() && split < 0; ++i) {
                if (gbk::isHigh(mark[i])) { ++i; continue; }
                const char next = mark[i + 1];
                if ((mark[i] == ' ' || mark[i] == '-') && ((next >= '0' && next <= '9') || (next >= 'A' && next <= 'Z')))
                    split = i;
            }
            marks.destination = split < 0 ? mark : mark.left(split);
            marks.destinationCode = split < 0 ? QByteArray() : mark.mid(split + 1);
        }
    }
    if (nameIsHub) marks.hub = name;
    marks.hubCode = kdnValue(answer, "PackageCode", 14);
    if (const auto hub = kdnValue(answer, "PackageName", 14)) marks.hub = hub;
    return marks;
}

QByteArray postalDestination(const QByteArray& district, const QByteArray& city, int postcodeRow)
{
    if (district.isEmpty()) return city;
    QByteArray count = "0" + QByteArray::number(postcodeRow);
    if (count.size() > 2) count = count.mid(1, 2);
    return district + count;
}

QByteArray postalHub(const QByteArray& province, const QByteArray& city)
{
    QByteArray p = province;
    for (const char* word : {"省", "市", "自治区", "维吾尔", "壮族"}) gbk::removeAll(p, toGbk(QString::fromUtf8(word)));
    QByteArray hub = p + "-" + city;
    gbk::removeAll(hub, toGbk(QStringLiteral("市")));
    return hub;
}
