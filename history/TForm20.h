#pragma once
// The export window.
#include "Forms.h"
#include "StdCtrls.h"

class TForm20 : public TForm {
public:
    explicit TForm20(TComponent* AOwner);

    TRadioGroup* RadioGroup1;   // 保存格式

    void FormCreate(TObject* Sender);
};

extern TForm20* Form20;
