#pragma once
// The order editor.
#include "Forms.h"

class TForm10 : public TForm {
public:
    explicit TForm10(TComponent* AOwner);
};

extern TForm10* Form10;
