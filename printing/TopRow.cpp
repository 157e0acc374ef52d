#include "TopRow.h"
#include "Dpi.h"
#include "TForm1.h"
#include <QFontMetrics>
#include <QWidget>
#include <algorithm>

void layOutOrdersTopRow(TForm1* f)
{
    const int gap = scaled(2);
    // Past the caption of the last option box, whatever the screen's font makes of it.
    int left = f->CheckBox48->Left() + f->CheckBox48->Widget()->sizeHint().width() + scaled(6);
    for (TSpeedButton* b : {f->SpeedButton58, f->SpeedButton23, f->SpeedButton5, f->SpeedButton8, f->SpeedButton15,
                            f->SpeedButton14, f->SpeedButton13, f->SpeedButton57, f->SpeedButton12}) {
        const int caption = QFontMetrics(b->Widget()->font()).horizontalAdvance(b->Caption());
        const int width = std::max(scaled(28), caption + scaled(10));
        b->SetBounds(left, b->Top(), width, b->Height());
        left += width + gap;
    }
    const int rowRight = left - gap + scaled(4);
    const int barRight = f->Image6->Left() + f->Image6->Width() + scaled(4);
    const int searchRight = f->SpeedButton67->Left() + f->SpeedButton67->Width() + scaled(4);
    // The page's own frame lies between it and the window's edge. A window narrower
    // than that scrolls its controls sideways.
    f->ClientWidget()->setMinimumWidth(std::max({rowRight, barRight, searchRight}) + scaled(10));
}
