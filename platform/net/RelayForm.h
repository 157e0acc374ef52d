#pragma once
// The relay reads its requests as web forms in GBK: a value's "&", "=", "+" or "%"
// taken as they stand would start another field, cut the value or turn into
// something else. So every value travels as its GBK bytes in the form coding.
#include <QByteArray>
#include <QString>
#include <initializer_list>
#include <utility>

// "name=value" pairs joined by "&", each value's GBK bytes form-URL-encoded.
QByteArray relayGbkForm(std::initializer_list<std::pair<const char*, QByteArray>> gbkFields);
// The same of texts: a character GBK lacks still arrives as "?", so callers that must
// not send another text check gbkHolds first.
QByteArray relayForm(std::initializer_list<std::pair<const char*, QString>> fields);
// What the seller is told of a value that would reach a GBK peer as another text:
// the field it was typed in; nothing was sent or stored.
QString untravellableMessage(const QString& field);
