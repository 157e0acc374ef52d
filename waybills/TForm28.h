#pragma once
// The waybill-number chooser.
#include "Forms.h"

class TForm28 : public TForm {
public:
    explicit TForm28(TComponent* AOwner);
};

extern TForm28* Form28;
