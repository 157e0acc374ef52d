/*
 * Turns the answers of the platforms and of KDNiao into WaybillMarks, and failed answers into
 * words for the seller. A mark left unset means the answer gave no readable value, which is kept
 * apart from a mark set to an empty text. An answer that does not parse, or that refuses, returns
 * with every mark unset. The failure texts are found separately from the same raw bytes, and the
 * postal helpers at the end build marks from address parts instead of an answer.
 */
#include "WaybillAnswer.h"
#include "AnswerJson.h"
#include "Gbk.h"
#include "GbkBytes.h"

namespace {

// KDNiao's values go without their blanks and backslashes, as the service's readers
// always took them.
std::optional<QByteArray> kdnValue(const Json::Value& answer, const char* key)
{
    std::optional<QByteArray> value = textOf(answer, key);
    if (value) value->replace(" ", "").replace("\\", "");
    return value;
}

}

// When the number replaces another, routing marks the answer left unset become set but empty. The
// number itself is not touched.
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
    const std::optional<Json::Value> root = parseAnswer(answer);
    if (!root || refusedBy(*root)) return marks;
    // The marks are read from the print data embedded as text in the answer, not from the members
    // of the answer itself.
    const std::vector<Json::Value> printData = embeddedDocuments(*root);
    const std::vector<Json::Value> consolidation = objectsNamed(printData, "consolidation");
    marks.hubCode = textOf(consolidation, "code");
    marks.hub = textOf(consolidation, "name");
    const std::vector<Json::Value> sortation = objectsNamed(printData, "sortation");
    // Without a sortation object both destination marks stay unset, even if the print data holds a
    // routeCode.
    if (!sortation.empty()) {
        marks.destination = textOf(sortation, "name");
        marks.destinationCode = textOf(printData, "routeCode");
    }
    marks.number = nonBlank(textOf(printData, "waybillCode"));
    return marks;
}

// The known phrases are searched in the raw bytes before any parsing, so they are recognised in an
// answer that is no JSON as well. The first match wins, and Chinese phrases are turned to GBK to
// match the answer's bytes.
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
    // The service's own words.
    if (const std::optional<Json::Value> root = parseAnswer(answer))
        if (const auto words = nonBlank(textOf(*root, "sub_msg"))) return fromGbk(*words);
    // Reached only when no sub_msg could be read: an answer with both shows the service's own
    // words.
    if (answer.contains(toGbk(QStringLiteral("鉴权失败"))))
        return QStringLiteral("软件zuvu电子面单授权失效，请在基础设置中重新获取授权或点右键-获取电子面单号重试！");
    return QStringLiteral("获取电子面单号失败,请点右键-获取电子面单号重试！");
}

WaybillMarks readKdnAnswer(const QByteArray& answer, bool isYto, bool nameIsHub)
{
    WaybillMarks marks;
    const std::optional<Json::Value> root = parseAnswer(answer);
    if (!root || refusedBy(*root)) return marks;
    marks.number = nonBlank(kdnValue(*root, "LogisticCode"));

    const auto name = kdnValue(*root, "DestinatioName");
    QByteArray mark;
    // Tells members that are present but empty from members that are all missing; only the latter
    // leave the destination marks unset.
    bool anyMark = false;
    for (const auto& part : {kdnValue(*root, "MarkDestination"), nameIsHub ? std::nullopt : name,
                             kdnValue(*root, "DestinatioCode")}) {
        if (part) mark += *part;
        anyMark = anyMark || part.has_value();
    }
    if (anyMark) {
        // For YTO the joined text goes whole into the code, and the destination is set empty
        // instead of being left unset.
        if (isYto) {
            marks.destination = QByteArray();
            marks.destinationCode = mark;
        } else {
            // The code begins after the first blank or "-" that a digit or capital follows.
            qsizetype split = -1;
            // "上海-浦东-021" splits at the second "-", as the first is followed by a Chinese
            // character: destination "上海-浦东", code "021". Without such a place the whole text is
            // the destination and the code is empty.
            for (qsizetype i = 0; i + 1 < mark.size() && split < 0; ++i) {
                // A high byte takes its second byte along, so the scan stays on GBK character
                // borders.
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
    marks.hubCode = kdnValue(*root, "PackageCode");
    // PackageName, when present, overrides the hub taken from DestinatioName above.
    if (const auto hub = kdnValue(*root, "PackageName")) marks.hub = hub;
    return marks;
}

QString kdnReason(const QByteArray& answer)
{
    // Refusal is not tested here, since a refusing answer is where a reason is wanted; no JSON or
    // no Reason gives an empty text.
    const std::optional<Json::Value> root = parseAnswer(answer);
    return root ? fromGbk(textOf(*root, "Reason").value_or(QByteArray())) : QString();
}

QByteArray postalDestination(const QByteArray& district, const QByteArray& city, int postcodeRow)
{
    if (district.isEmpty()) return city;
    // The row is written with two digits: 5 gives "05", while 12 gives "012", which is cut to
    // "12".
    QByteArray count = "0" + QByteArray::number(postcodeRow);
    if (count.size() > 2) count = count.mid(1, 2);
    return district + count;
}

QByteArray postalHub(const QByteArray& province, const QByteArray& city)
{
    QByteArray p = province;
    // "广西壮族自治区" loses "自治区" and then "壮族", leaving "广西"; with the city "南宁市" the hub becomes
    // "广西-南宁".
    for (const char* word : {"省", "市", "自治区", "维吾尔", "壮族"}) gbk::removeAll(p, toGbk(QString::fromUtf8(word)));
    QByteArray hub = p + "-" + city;
    gbk::removeAll(hub, toGbk(QStringLiteral("市")));
    return hub;
}
