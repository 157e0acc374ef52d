/*
 * Splits and decodes a form body into a map, whose decoded values the signature check then hashes.
 */
#include "FormBody.h"
#include <QCryptographicHash>

namespace {
QByteArray decoded(QByteArray value)
{
    // Plus signs go first: "a%2Bb+c" becomes "a+b c", where the other order would blank the
    // encoded plus too.
    value.replace('+', ' ');
    return QByteArray::fromPercentEncoding(value);
}
}  // namespace

QMap<QByteArray, QByteArray> decodedForm(const QByteArray& body)
{
    // A repeated name keeps its last value.
    QMap<QByteArray, QByteArray> fields;
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq < 0) fields[decoded(pair)];
        else fields[decoded(pair.left(eq))] = decoded(pair.mid(eq + 1));
    }
    return fields;
}

bool kdniaoSignatureHolds(const QMap<QByteArray, QByteArray>& form, const QByteArray& appKey)
{
    const QByteArray hex = QCryptographicHash::hash(form.value("RequestData") + appKey, QCryptographicHash::Md5).toHex();
    return form.value("DataSign") == hex.toBase64();
}
