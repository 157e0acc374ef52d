#pragma once
// The web-page order reader.
#include "Forms.h"

class TForm19 : public TForm {
public:
    explicit TForm19(TComponent* AOwner);
};

extern TForm19* Form19;
