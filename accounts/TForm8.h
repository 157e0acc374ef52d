#pragma once
// A window of the service authorisation.
#include "Forms.h"

class TForm8 : public TForm {
public:
    explicit TForm8(TComponent* AOwner);
};

extern TForm8* Form8;
