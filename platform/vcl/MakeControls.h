#pragma once
// Building a window's controls in code: each control is owned, named and placed
// the way the window's design lists it.
#include "Controls.h"
#include "StdCtrls.h"
#include <QString>
#include <QVBoxLayout>

// A component without a place of its own (a data set, a timer, a client), owned and named.
template <class T>
T* makeData(TComponent* owner, const char* name)
{
    T* c = new T(owner);
    c->SetName(QString::fromLatin1(name));
    return c;
}

template <class T>
T* makeControl(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width, int height)
{
    T* c = name ? makeData<T>(owner, name) : new T(owner);
    if (parent) c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

// A label sized by its caption.
inline TLabel* makeLabel(TComponent* owner, TWinControl* parent, const QString& caption, int left, int top)
{
    auto* label = new TLabel(owner);
    label->SetParent(parent);
    label->SetCaption(caption);
    label->SetLeft(left);
    label->SetTop(top);
    return label;
}

// A named label, placed at its corner and sized by its caption.
inline TLabel* makeLabel(TComponent* owner, TWinControl* parent, const char* name, const QString& caption, int left,
                         int top)
{
    auto* label = makeControl<TLabel>(owner, parent, name, left, top, 0, 0);
    label->SetCaption(caption);
    return label;
}

// Lets `child` fill `parent` below a head area of `top` pixels, at any window size.
inline void fillBelow(TWinControl* parent, TControl* child, int top)
{
    auto* layout = new QVBoxLayout(parent->ClientWidget());
    layout->setContentsMargins(0, top, 0, 0);
    layout->addWidget(child->Widget());
}

// An hour or minute box: "00" up to count - 1, showing `text`.
inline void addTwoDigitNumbers(TComboBox* box, int count, const QString& text)
{
    for (int i = 0; i < count; ++i) box->Items()->Add(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
    box->SetText(text);
}
