#include "TForm5.h"

TForm5* Form5 = nullptr;

TForm5::TForm5(TComponent* AOwner) : TForm(AOwner) { SetName(QStringLiteral("Form5")); }
