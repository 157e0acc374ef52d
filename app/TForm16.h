#pragma once
// The users and rights window. Its creation is where start-up waits for the login.
#include "ADODB.h"
#include "Forms.h"

class TForm16 : public TForm {
public:
    explicit TForm16(TComponent* AOwner);

    TADOQuery* ADOQuery1;   // the users, in display order

    void FormCreate(TObject* Sender);
};

extern TForm16* Form16;
