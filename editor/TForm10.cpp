#include "TForm10.h"

TForm10* Form10 = nullptr;

TForm10::TForm10(TComponent* AOwner) : TForm(AOwner) { SetName(QStringLiteral("Form10")); }
