/*
 * Creates a bare window that sets nothing but its name.
 */
#include "TForm13.h"

TForm13* Form13 = nullptr;

TForm13::TForm13(TComponent* AOwner) : TForm(AOwner) { SetName(QStringLiteral("Form13")); }
