#pragma once
// The two offset boxes of a print dialog, checked before anything is stored.
class TEdit;

// Shows the message that refuses the first box whose text is no offset, puts the
// focus there and answers true; false when both hold offsets that may be stored.
bool offsetBoxesRefused(TEdit* vertical, TEdit* horizontal);
