#pragma once
// The shops window.
#include "Forms.h"

class TForm31 : public TForm {
public:
    explicit TForm31(TComponent* AOwner);
};

extern TForm31* Form31;
