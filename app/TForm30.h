#pragma once
// A bare caption window for short waits: set the caption, show it, work, hide it.
#include "Forms.h"

class TForm30 : public TForm {
public:
    explicit TForm30(TComponent* AOwner);
};

extern TForm30* Form30;
