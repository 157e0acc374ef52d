#pragma once
// The same answer written another way: the JSON a reader parsed, written again with
// blanks and line breaks, its members in the writer's order and every character
// beyond ASCII escaped. A reader must read the same values from both.
#include "AnswerJson.h"
#include <QByteArray>
#include <json/writer.h>
#include <optional>

inline std::optional<QByteArray> reformatted(const std::optional<Json::Value>& parsed)
{
    if (!parsed) return std::nullopt;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "\t";
    writer["emitUTF8"] = false;
    return QByteArray::fromStdString("\r\n" + Json::writeString(writer, *parsed) + " ");
}
