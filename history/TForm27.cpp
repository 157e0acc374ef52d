/*
 * Builds a bare named window; its constructor does not set the global pointer.
 */
#include "TForm27.h"

TForm27* Form27 = nullptr;

TForm27::TForm27(TComponent* AOwner) : TForm(AOwner) { SetName(QStringLiteral("Form27")); }
