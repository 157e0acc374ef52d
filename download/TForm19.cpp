#include "TForm19.h"

TForm19* Form19 = nullptr;

TForm19::TForm19(TComponent* AOwner) : TForm(AOwner) { SetName(QStringLiteral("Form19")); }
