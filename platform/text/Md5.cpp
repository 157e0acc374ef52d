/*
 * Both hex forms end in md5Raw; the text overload converts first, so characters GBK lacks hash as
 * "?".
 */
#include "Md5.h"

#include "Gbk.h"

#include <QCryptographicHash>

QByteArray md5Raw(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

QString md5Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(md5Raw(bytes).toHex().toUpper());
}

QString md5Hex(const QString& text)
{
    return md5Hex(toGbk(text));
}
