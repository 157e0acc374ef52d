#pragma once
// The delivery-note template window.
#include "Forms.h"

class TForm4 : public TForm {
public:
    explicit TForm4(TComponent* AOwner);
};

extern TForm4* Form4;
