#pragma once
// The properties of a view the designer's inspector shows and edits, each as text:
// lengths in millimetres, colours as #rrggbb, choices by their Chinese words.
#include "ReportTemplate.h"
#include <functional>

// The kinds of view a property means something to, combined with |.
constexpr int kindBit(ViewKind kind) { return 1 << int(kind); }
constexpr int MemoKind = kindBit(ViewKind::Memo);
constexpr int PictureKind = kindBit(ViewKind::Picture);
constexpr int BarCodeKind = kindBit(ViewKind::BarCode);
constexpr int LineKind = kindBit(ViewKind::Line);
constexpr int RectangleKind = kindBit(ViewKind::Rectangle);
constexpr int AllKinds = MemoKind | PictureKind | BarCodeKind | LineKind | RectangleKind;

struct ViewProperty {
    const char* caption;
    int kinds;
    std::function<QString(const ReportView&)> show;
    // Takes a typed value; false (the view untouched) when the view cannot take it.
    std::function<bool(ReportView&, const QString&)> set;
    bool keepsBlanks = false;   // takes the text as typed; others have their blanks trimmed
};

// Name first: the inspector checks it against the other views' names.
const std::vector<ViewProperty>& viewProperties();
