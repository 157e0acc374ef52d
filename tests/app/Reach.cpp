/*
 * Climbs from the control to the surface, which must be one of its ancestors, testing each widget
 * against its parent's area.
 */
#include "Reach.h"
#include <QAbstractScrollArea>
#include <QWidget>

bool reachableOn(QWidget* surface, QWidget* control)
{
    for (QWidget* at = control; at != surface; at = at->parentWidget()) {
        QWidget* parent = at->parentWidget();
        const auto* area = qobject_cast<QAbstractScrollArea*>(parent->parentWidget());
        // Content may overhang a viewport.
        if (area && area->viewport() == parent) continue;
        if (!parent->rect().contains(at->geometry())) return false;
    }
    return true;
}
