#include "TForm28.h"

TForm28* Form28 = nullptr;

TForm28::TForm28(TComponent* AOwner) : TForm(AOwner) { SetName(QStringLiteral("Form28")); }
