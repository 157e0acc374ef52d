#pragma once
// The delivery-note template window.
#include "ADODB.h"
#include "Forms.h"

class TForm4 : public TForm {
public:
    explicit TForm4(TComponent* AOwner);

    TADOQuery* ADOQuery1;   // the delivery-note templates, in sort order; its row is the current one
};

extern TForm4* Form4;
