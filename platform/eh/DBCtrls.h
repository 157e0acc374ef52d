#pragma once
// The lookup box over a list source's data set (see LookupComboBase.h).
#include "LookupComboBase.h"

class TDBLookupComboBox : public LookupComboBase {
public:
    explicit TDBLookupComboBox(TComponent* AOwner) : LookupComboBase(AOwner) {}

    // Every close of the list, after a choice has moved the data set.
    TNotifyEvent OnCloseUp;

protected:
    void closedUp(bool chosen) override;
};
