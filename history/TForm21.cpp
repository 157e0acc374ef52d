/*
 * Builds a bare form that sets only its own name.
 */
#include "TForm21.h"

TForm21* Form21 = nullptr;

TForm21::TForm21(TComponent* AOwner) : TForm(AOwner) { SetName(QStringLiteral("Form21")); }
