/*
 * Passes the end of a drop-down on to each combo's OnCloseUp handler, if set.
 */
#include "DBCtrls.h"
#include "DBLookupEh.h"

void TDBLookupComboBox::closedUp(bool)
{
    if (OnCloseUp) RunHandler([this] { OnCloseUp(this); });
}

void TDBLookupComboboxEh::closedUp(bool chosen)
{
    if (!OnCloseUp) return;
    bool accept = chosen;
    RunHandler([&] { OnCloseUp(this, accept); });
}
