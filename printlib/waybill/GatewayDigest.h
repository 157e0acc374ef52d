#pragma once
// The LINK gateway's data_digest of a message: Base64 of the raw MD5 of the message
// followed by the configured secret, cut to 24 characters and form-URL-encoded.
#include <QByteArray>

QByteArray gatewayDigest(const QByteArray& content);
