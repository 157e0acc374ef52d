#pragma once
// The backup and restore window.
#include "Forms.h"

class TForm24 : public TForm {
public:
    explicit TForm24(TComponent* AOwner);
};

extern TForm24* Form24;
