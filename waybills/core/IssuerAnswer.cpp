#include "IssuerAnswer.h"
#include "AnswerJson.h"
#include "Gbk.h"
#include <optional>

namespace {

// What a refusing answer says, its texts unescaped; nothing when the answer is no refusal.
std::optional<QString> refusal(const QString& answer, bool falseRefuses)
{
    if (const std::optional<Json::Value> root = parseUtf8Answer(answer.toUtf8())) {
        if (!refusedBy(*root)) return std::nullopt;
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
