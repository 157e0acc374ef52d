#include "TFormqr.h"

TFormqr* Formqr = nullptr;

TFormqr::TFormqr(TComponent* AOwner) : TForm(AOwner) { SetName(QStringLiteral("Formqr")); }
