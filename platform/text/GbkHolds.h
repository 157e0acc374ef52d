#pragma once
// Whether a text survives the trip to a GBK peer.
#include <QByteArray>
#include <QString>

// True when the text comes back unchanged from its GBK form (toGbk, then fromGbk): a
// text that does not would reach the peer as another text ("?" for what GBK lacks).
bool gbkHolds(const QString& text);
// Of bytes already written: true when they are plain GBK throughout, so a
// GBK peer reads them as the text they were made from. A GB18030 four-byte form (what
// toGbkKeepingAll writes for a character GBK lacks) or a character cut in two is not.
bool plainGbk(const QByteArray& bytes);
