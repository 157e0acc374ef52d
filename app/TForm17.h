#pragma once
// The notice window.
#include "Forms.h"

class TForm17 : public TForm {
public:
    explicit TForm17(TComponent* AOwner);
};

extern TForm17* Form17;
