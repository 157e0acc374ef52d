#pragma once
// Relay answers come in GBK, some in UTF-8.
#include <QByteArray>
#include <QString>

// The answer as UTF-8 when its bytes are valid UTF-8, else read as GBK.
QString relayAnswerText(const QByteArray& answer);
