#pragma once
#include <QByteArray>

// Standard Base64: the "A-Z a-z 0-9 + /" alphabet, "=" padding, no line breaks.
QByteArray base64Encode(const QByteArray& bytes);
