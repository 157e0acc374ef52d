#pragma once
// A window of the history, statistics and export.
#include "Forms.h"

class TForm27 : public TForm {
public:
    explicit TForm27(TComponent* AOwner);
};

extern TForm27* Form27;
