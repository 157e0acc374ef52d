/*
 * Builds a small centred window that stays on top; its message is the title, and it holds no
 * controls.
 */
#include "TForm30.h"

TForm30* Form30 = nullptr;

TForm30::TForm30(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form30"));
    SetCaption(QStringLiteral("正在处理，请稍等..."));
    SetBorderStyle(bsSingle);
    SetBorderIcons(biMaximize);
    SetFormStyle(fsStayOnTop);
    SetColor(14929343);
    SetClientWidth(271);
    SetClientHeight(20);
    SetPosition(poScreenCenter);
}
