#pragma once
// Bracket expressions in view texts: each "[name]" becomes the value `lookup`
// gives for the name; a "[" with no "]" after it stays as typed.
#include <QString>
#include <functional>

QString expandBrackets(const QString& text, const std::function<QString(const QString& name)>& lookup);
