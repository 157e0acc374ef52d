#include "Gbk.h"
// Placeholder until the iconv conversion lands.
QByteArray toGbk(const QString& text) { return text.toUtf8(); }
QString fromGbk(const QByteArray& bytes) { return QString::fromUtf8(bytes); }
