#pragma once
// Messages to outside services are composed as text; every value put between quotes
// goes through here, so that a quote, backslash, line break or tab in a name or
// address cannot break the message. Callers make their own replacements first
// (full-width quotes, ％ and ＆), then escape.
#include <QString>

// The value as the inside of a JSON string: " and \ get a backslash, control
// characters their short or \u00XX form. Everything else stays as it is.
QString jsonEscaped(const QString& value);
