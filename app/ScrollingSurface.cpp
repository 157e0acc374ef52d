/*
 * Nests a surface in a frameless scroll area that fills the window.
 */
#include "ScrollingSurface.h"
#include <QScrollArea>
#include <QVBoxLayout>

QWidget* makeScrollingSurface(QWidget* window)
{
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    // Lets the surface grow with the area.
    area->setWidgetResizable(true);
    auto* surface = new QWidget;
    area->setWidget(surface);
    auto* fill = new QVBoxLayout(window);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(area);
    return surface;
}
