#pragma once
// The lookup box whose close-up handler is told whether an entry was chosen
// (see LookupComboBase.h).
#include "LookupComboBase.h"

using TCloseUpEventEh = std::function<void(TObject* Sender, bool& Accept)>;

class TDBLookupComboboxEh : public LookupComboBase {
public:
    explicit TDBLookupComboboxEh(TComponent* AOwner) : LookupComboBase(AOwner) {}

    // Every close of the list, after a choice has moved the data set; Accept
    // tells whether an entry was chosen, and what the handler sets is ignored.
    TCloseUpEventEh OnCloseUp;

protected:
    void closedUp(bool chosen) override;
};
