#pragma once
// A window of the waybill numbers and shipment.
#include "Forms.h"

class TForm13 : public TForm {
public:
    explicit TForm13(TComponent* AOwner);
};

extern TForm13* Form13;
