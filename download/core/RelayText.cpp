/*
 * Decodes strictly as UTF-8; a single invalid sequence makes the whole answer reread as GBK.
 */
#include "RelayText.h"
#include "Gbk.h"
#include <QStringDecoder>

QString relayAnswerText(const QByteArray& answer)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(answer);
    return utf8.hasError() ? fromGbk(answer) : text;
}
