#include "TForm9.h"

TForm9* Form9 = nullptr;

TForm9::TForm9(TComponent* AOwner) : TForm(AOwner) { SetName(QStringLiteral("Form9")); }
