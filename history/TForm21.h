#pragma once
// A window of the history, statistics and export.
#include "Forms.h"

class TForm21 : public TForm {
public:
    explicit TForm21(TComponent* AOwner);
};

extern TForm21* Form21;
