/*
 * Encodes through Qt with the standard alphabet; empty input gives an empty result.
 */
#include "Base64.h"

QByteArray base64Encode(const QByteArray& bytes) { return bytes.toBase64(QByteArray::Base64Encoding); }
