#include "TopRow.h"
#include "Dpi.h"
#include "TForm1.h"
#include <QEvent>
#include <QFontMetrics>
#include <QWidget>
#include <algorithm>

namespace {
// Gives the main window its narrowest width once it is first shown: until then the
// program may keep it out of sight at no width at all.
class NarrowestWidth : public QObject {
public:
    NarrowestWidth(QWidget* window, int width) : QObject(window), width_(width) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            static_cast<QWidget*>(watched)->setMinimumWidth(width_);
            watched->removeEventFilter(this);
        }
        return false;
    }

private:
    int width_;
};
}  // namespace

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
    // The page's own frame lies between it and the window's edge.
    QWidget* window = f->Widget();
    window->installEventFilter(new NarrowestWidth(window, std::max(rowRight, barRight) + scaled(10)));
}
