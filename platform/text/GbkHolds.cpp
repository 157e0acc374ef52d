#include "GbkHolds.h"
#include "Gbk.h"

bool gbkHolds(const QString& text) { return fromGbk(toGbk(text)) == text; }
