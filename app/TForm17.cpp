#include "TForm17.h"

TForm17* Form17 = nullptr;

TForm17::TForm17(TComponent* AOwner) : TForm(AOwner) { SetName(QStringLiteral("Form17")); }
