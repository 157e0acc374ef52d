#pragma once
// The properties of a view the designer's inspector shows and edits, each as text:
// lengths in millimetres, colours as #rrggbb, choices by their Chinese words.
#include "ReportTemplate.h"
#include <functional>

struct ViewProperty {
    const char* caption;
    std::function<QString(const ReportView&)> show;
    // Takes a typed value; false (the view untouched) when the view cannot take it.
    std::function<bool(ReportView&, const QString&)> set;
    bool keepsBlanks = false;   // takes the text as typed; others have their blanks trimmed
};

// Name first: the inspector checks it against the other views' names.
const std::vector<ViewProperty>& viewProperties();
