/*
 * Puts a Qt tool button and a push button behind the control classes. A Qt click runs Click()
 * inside RunHandler, and a change to the glyph bitmap calls a hook that puts the picture on the
 * button again.
 */
#include "Buttons.h"
#include "SysUtils.h"
#include <QPushButton>
#include <QToolButton>

namespace {
void showGlyph(QAbstractButton* b, const TBitmap& glyph)
{
    // An empty bitmap takes the icon away. Otherwise the icon size follows the picture, as Qt
    // would shrink a larger one to its default size.
    b->setIcon(glyph.Empty() ? QIcon() : QIcon(QPixmap::fromImage(glyph.image())));
    if (!glyph.Empty()) b->setIconSize(glyph.image().size());
}
}  // namespace

TSpeedButton::TSpeedButton(TComponent* AOwner) : TControl(AOwner, new QToolButton)
{
    auto* b = static_cast<QToolButton*>(widget_.data());
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    glyph_.setChangeHook([this, b] { showGlyph(b, glyph_); });
    QObject::connect(b, &QToolButton::clicked, receiver(), [this] { RunHandler([this] { Click(); }); });
}

QString TSpeedButton::Caption() const { return static_cast<QToolButton*>(widget_.data())->text(); }
void TSpeedButton::SetCaption(const QString& caption) { static_cast<QToolButton*>(widget_.data())->setText(caption); }

TBitBtn::TBitBtn(TComponent* AOwner) : TWinControl(AOwner, new QPushButton)
{
    auto* b = static_cast<QPushButton*>(widget_.data());
    // In a dialog, Qt would otherwise let Enter press this button whenever it has the focus.
    b->setAutoDefault(false);
    glyph_.setChangeHook([this, b] { showGlyph(b, glyph_); });
    QObject::connect(b, &QPushButton::clicked, receiver(), [this] { RunHandler([this] { Click(); }); });
}

QString TBitBtn::Caption() const { return static_cast<QPushButton*>(widget_.data())->text(); }
void TBitBtn::SetCaption(const QString& caption) { static_cast<QPushButton*>(widget_.data())->setText(caption); }
