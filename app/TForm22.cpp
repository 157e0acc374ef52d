/*
 * Paints a borderless start-up picture with a progress bar and passes control to the login form.
 * The constructor leaves the timer off, so the bar stands still until other code enables it. Each
 * tick then widens the fill; the tick that finds it past the track with loginShown set stops the
 * timer, closes the window, places Form15 and tries the remembered login. Form15 and Form16 must
 * exist by then.
 */
#include "TForm22.h"
#include "Dpi.h"
#include "TForm15.h"
#include "TForm16.h"
#include <QPainter>

TForm22* Form22 = nullptr;

namespace {
void paintPicture(TImage* image, const QColor& colour, const QString& text = QString())
{
    TBitmap* bitmap = image->Picture()->Bitmap();
    bitmap->SetSize(image->Width(), image->Height());
    bitmap->image().fill(colour);
    if (!text.isEmpty()) {
        QPainter painter(&bitmap->image());
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPixelSize(image->Height() / 6);
        painter.setFont(font);
        painter.drawText(QRect(0, 0, image->Width(), image->Height() / 3), Qt::AlignCenter, text);
    }
    bitmap->changed();
}
}

TForm22::TForm22(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form22"));
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetColor(14186768);
    SetClientWidth(scaled(486));
    SetClientHeight(scaled(288));
    SetPosition(poScreenCenter);

    Image1 = new TImage(this);
    Image1->SetParent(this);
    Image1->SetBounds(0, 0, scaled(486), scaled(288));
    paintPicture(Image1, QColor(0x10, 0x78, 0xD8), QStringLiteral("Tessaly"));
    Image3 = new TImage(this);
    Image3->SetParent(this);
    Image3->SetBounds(scaled(273), scaled(102), scaled(139), scaled(16));
    paintPicture(Image3, QColor(0xC8, 0xDC, 0xF0));
    Image2 = new TImage(this);
    Image2->SetParent(this);
    Image2->SetBounds(scaled(273), scaled(102), scaled(6), scaled(16));
    // The narrow bitmap is painted once; stretching lets the ticks widen the bar without painting
    // it again.
    Image2->SetStretch(true);
    paintPicture(Image2, QColor(0x30, 0xB0, 0x50));

    Timer1 = new TTimer(this);
    Timer1->SetInterval(200);
    Timer1->SetEnabled(false);
    Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };
}

void TForm22::Timer1Timer(TObject*)
{
    const int full = scaled(139);
    // At scale 1 the fill goes 6, 26 and so on to 126, then 146 on the seventh tick, past 139; the
    // eighth can close. Until loginShown is 1 the full bar waits.
    if (loginShown == 1 && Image2->Width() > full) {
        Timer1->SetEnabled(false);
        Close();
        Form15->SetTop((Screen->Height() - Form15->Height()) / 2);
        // Centred by the design width, as the current width may differ until the next line sets
        // it.
        Form15->SetLeft((Screen->Width() - Form15->designWidth) / 2);
        if (updatePending != 1) Form15->SetWidth(Form15->designWidth);
        applyRememberedLogin();
    }
    if (Image2->Width() < full) Image2->SetWidth(Image2->Width() + scaled(20));
}

// The users query stands on the user who logged in last (or on its first row).
void TForm22::applyRememberedLogin()
{
    TADOQuery* users = Form16->ADOQuery1;
    // A closed or empty query is ruled out before its field is read.
    const bool autoLogin = users->Active() && !users->IsEmpty() &&
                           users->FieldByName(QStringLiteral("resess"))->AsString() == QStringLiteral("1");
    if (autoLogin) {
        Form15->rememberPassword();
        Form15->CheckBox2->SetChecked(true);
        Form15->SpeedButton1->Click();
    } else if (Form15->applyRememberedPassword()) {
        Form15->CheckBox1->SetFocus();
    }
}
