#include "TForm6.h"

TForm6* Form6 = nullptr;

TForm6::TForm6(TComponent* AOwner) : TForm(AOwner) { SetName(QStringLiteral("Form6")); }
