#pragma once
// The main window's shop choosers, as the seller uses them.
class LookupComboBase;

// Opens the chooser's list and picks an entry, or closes it unpicked (-1).
void chooseShop(LookupComboBase* box, int entry);
