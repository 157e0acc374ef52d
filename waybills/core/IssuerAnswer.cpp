#include "IssuerAnswer.h"
#include "AnswerJson.h"
#include "Gbk.h"
#include <optional>

namespace {

// A member at the answer's top whose whole text is the verdict: "error", or "false"
// where that refuses. The word inside a longer text is no verdict.
bool saysRefused(const Json::Value& root, bool falseRefuses)
{
    if (!root.isObject()) return false;
    for (const Json::Value& value : root) {
        if (!value.isString()) continue;
        const QString word = QString::fromStdString(value.asString()).trimmed().toLower();
        if (word == QLatin1String("error") || (falseRefuses && word == QLatin1String("false"))) return true;
    }
    return false;
}

// What a refusing answer says, its texts unescaped; nothing when the answer is no refusal.
std::optional<QString> refusal(const QString& answer, bool falseRefuses)
{
    if (const std::optional<Json::Value> root = parseUtf8Answer(answer.toUtf8())) {
        if (!refusedBy(*root) && !saysRefused(*root, falseRefuses)) return std::nullopt;
        return fromGbk(membersText(*root));
    }
    if (answer.contains(QStringLiteral("error")) || (falseRefuses && answer.contains(QStringLiteral("false")))) return answer;
    return std::nullopt;
}

}  // namespace

bool cancelRefused(const QString& answer) { return refusal(answer, true).has_value(); }

UpdateVerdict readUpdateAnswer(const QString& answer, bool gateway)
{
    const std::optional<QString> said = refusal(answer, gateway);
    if (!said) return UpdateVerdict::Updated;
    return said->contains(QStringLiteral("不允许删除或增加新的服务")) ? UpdateVerdict::ServiceChangeRefused : UpdateVerdict::Refused;
}
