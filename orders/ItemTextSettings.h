#pragma once
// The item-text options as the settings page shows them.
#include "ItemText.h"

class TForm1;

// Read on the user-interface thread.
ItemTextOptions readItemTextOptions(const TForm1* form);
