#pragma once
// A window of the service authorisation.
#include "Forms.h"

class TForm9 : public TForm {
public:
    explicit TForm9(TComponent* AOwner);
};

extern TForm9* Form9;
