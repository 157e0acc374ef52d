#pragma once
// The services' answers read as the JSON they are: the same values whatever the
// blanks and line breaks between tokens, the order of the members or the escapes.
// An answer that is no JSON (garbage, cut short, a key twice in one object) gives
// nothing, and a caller then reads no value from it.
#include <QByteArray>
#include <json/value.h>
#include <optional>
#include <vector>

// The answer parsed: in GBK, as the waybill senders hand it over, or in UTF-8.
std::optional<Json::Value> parseAnswer(const QByteArray& gbk);
std::optional<Json::Value> parseUtf8Answer(const QByteArray& utf8);

// The JSON documents held as texts in the answer: the platforms' print data.
std::vector<Json::Value> embeddedDocuments(const Json::Value& root);

// The text the answer gives `key`, in GBK: present when every member of that name,
// at any depth, holds the same text. A member of that name holding anything but a
// text, or two that differ, leave the value unreadable, as a missing key does.
std::optional<QByteArray> textOf(const Json::Value& root, const char* key);
std::optional<QByteArray> textOf(const std::vector<Json::Value>& documents, const char* key);

// The service said no: a member success, however cased, that is false or "false"; or,
// when the answer has no such member, an error member at its top holding something
// (the relay's error_response, the gateway's errorCode). A value beside it counts for nothing.
bool refusedBy(const Json::Value& root);

// A value with something in it: an empty or blank one is none.
std::optional<QByteArray> nonBlank(std::optional<QByteArray> value);

// The objects named `key` anywhere in the documents, and the objects holding a member `key`.
std::vector<Json::Value> objectsNamed(const std::vector<Json::Value>& documents, const char* key);
std::vector<Json::Value> objectsHolding(const std::vector<Json::Value>& documents, const char* key);

// An object's members as JSON text without its braces.
QByteArray membersText(const Json::Value& object);
