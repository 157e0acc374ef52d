#pragma once
// A form body as a web service reads it: "name=value" pairs joined by "&", each
// value decoded ("+" a blank, "%xx" a byte). The e-order service then checks the
// signature of its decoded data.
#include <QByteArray>
#include <QMap>

QMap<QByteArray, QByteArray> decodedForm(const QByteArray& body);

// Whether DataSign is Base64 of the lower-case hex MD5 of RequestData + the key, as
// the e-order service checks it.
bool kdniaoSignatureHolds(const QMap<QByteArray, QByteArray>& form, const QByteArray& appKey);
