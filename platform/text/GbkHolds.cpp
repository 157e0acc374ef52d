/*
 * Each test converts there and back, so a typed "?" passes.
 */
#include "GbkHolds.h"
#include "Gbk.h"

bool gbkHolds(const QString& text) { return fromGbk(toGbk(text)) == text; }

bool plainGbk(const QByteArray& bytes) { return toGbk(fromGbk(bytes)) == bytes; }
