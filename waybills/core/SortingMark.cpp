/*
 * Parses the answer once and looks members up by name; a blank printMark counts as missing, so ZTO
 * falls back to mark, and an unparsable answer gives nothing.
 */
#include "SortingMark.h"
#include "AnswerJson.h"
#include "Gbk.h"

std::optional<QString> sortingMark(const QByteArray& answer, bool zto)
{
    const std::optional<Json::Value> root = parseUtf8Answer(answer);
    if (!root) return std::nullopt;
    auto markOf = [&root](const char* key) -> std::optional<QString> {
        const std::optional<QByteArray> mark = nonBlank(textOf(*root, key));
        if (!mark) return std::nullopt;
        return fromGbk(*mark);
    };
    if (zto)
        if (std::optional<QString> printMark = markOf("printMark")) return printMark;
    return markOf("mark");
}
