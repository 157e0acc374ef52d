#pragma once
// The waybill-template window. Its creation takes the template tabs, the saved
// selections, the filter words and the download options from the settings file.
#include "ComCtrls.h"
#include "Forms.h"

class TForm2 : public TForm {
public:
    explicit TForm2(TComponent* AOwner);

    TTabControl* TabControl1;   // templates in frequent use
    TUpDown* UpDown1;           // 水印深度

    void FormCreate(TObject* Sender);
};

extern TForm2* Form2;
