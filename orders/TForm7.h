#pragma once
// The order details window.
#include "Forms.h"

class TForm7 : public TForm {
public:
    explicit TForm7(TComponent* AOwner);
};

extern TForm7* Form7;
