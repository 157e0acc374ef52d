#include "TForm31.h"

TForm31* Form31 = nullptr;

TForm31::TForm31(TComponent* AOwner) : TForm(AOwner) { SetName(QStringLiteral("Form31")); }
