#include "TForm11.h"

TForm11* Form11 = nullptr;

TForm11::TForm11(TComponent* AOwner) : TForm(AOwner) { SetName(QStringLiteral("Form11")); }
