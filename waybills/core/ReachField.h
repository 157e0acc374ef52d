#pragma once
// The relay's reachability requests send their records as a raw form value (a relay
// request's values are not URL-encoded).
#include <QString>

// A field of such a record as it travels: "%", "&" and "+", and the records' own
// separators "," and ";", go full-width, or the relay would read a cut or shifted list.
QString reachField(QString text);
