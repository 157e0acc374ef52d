/*
 * Sets a speed button at 0, 0 inside a panel of the same scaled size; the panel carries the
 * position, and the caller gets the button.
 */
#include "FlatButton.h"
#include "Dpi.h"
#include "ExtCtrls.h"
#include "MakeControls.h"

TSpeedButton* flatButton(TForm* form, const char* name, const char* caption, int left, int top, int width)
{
    auto* panel = makeControl<TPanel>(form, form, nullptr, scaled(left), scaled(top), scaled(width), scaled(28));
    // TColor holds blue in its high byte, so RGB 87CEEB is written reversed.
    panel->SetColor(TColor(0xEBCE87));  // sky blue
    auto* button = makeControl<TSpeedButton>(form, panel, name, 0, 0, scaled(width), scaled(28));
    button->SetCaption(QString::fromUtf8(caption));
    return button;
}
