#include "TopRow.h"
#include "Dpi.h"
#include "TForm1.h"
#include <QFontMetrics>
#include <QWidget>
#include <algorithm>

void layOutOrdersTopRow(TForm1* f)
{
    const int gap = scaled(4);
    // Past the caption of the last option box, whatever the screen's font makes of it.
    QWidget* lastBox = f->CheckBox48->Widget();
    int left = f->CheckBox48->Left() + lastBox->sizeHint().width() + scaled(12);
    for (TSpeedButton* b : {f->SpeedButton58, f->SpeedButton23, f->SpeedButton5, f->SpeedButton8, f->SpeedButton15,
                            f->SpeedButton14, f->SpeedButton13}) {
        const int caption = QFontMetrics(b->Widget()->font()).horizontalAdvance(b->Caption());
        const int width = std::max(scaled(28), caption + scaled(16));
        b->SetBounds(left, b->Top(), width, b->Height());
        left += width + gap;
    }
    const int rowRight = left - gap + scaled(8);
    const int barRight = f->Image6->Left() + f->Image6->Width() + scaled(8);
    // The page's own frame lies between it and the window's edge.
    f->Widget()->setMinimumWidth(std::max(rowRight, barRight) + scaled(12));
}
