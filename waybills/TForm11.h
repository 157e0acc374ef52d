#pragma once
// A window of the waybill numbers and shipment.
#include "Forms.h"

class TForm11 : public TForm {
public:
    explicit TForm11(TComponent* AOwner);
};

extern TForm11* Form11;
