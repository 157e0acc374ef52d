#pragma once
// The QR picture window.
#include "Forms.h"

class TFormqr : public TForm {
public:
    explicit TFormqr(TComponent* AOwner);
};

extern TFormqr* Formqr;
