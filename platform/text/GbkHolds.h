#pragma once
// Whether a text survives the trip to a GBK peer.
#include <QString>

// True when the text comes back unchanged from its GBK form (toGbk, then fromGbk): a
// text that does not would reach the peer as another text ("?" for what GBK lacks).
bool gbkHolds(const QString& text);
