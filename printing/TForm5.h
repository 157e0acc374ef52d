#pragma once
// The print dialog.
#include "Forms.h"

class TForm5 : public TForm {
public:
    explicit TForm5(TComponent* AOwner);
};

extern TForm5* Form5;
