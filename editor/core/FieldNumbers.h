#pragma once
// Numbers typed into the editor's fields: a text that is no number gives a null
// value, which every caller turns into its own default.
#include "SysUtils.h"
#include <QVariant>

inline QVariant numberOrNull(const QString& text)
{
    try {
        return StrToFloat(text);
    } catch (const Exception&) {
        return {};
    }
}

inline QVariant integerOrNull(const QString& text)
{
    try {
        return StrToInt(text);
    } catch (const Exception&) {
        return {};
    }
}
