/*
 * Signs a gateway message: the secret joins the hashed bytes in GBK, and the 24 characters kept
 * are the full Base64 length of a 16-byte MD5.
 */
#include "GatewayDigest.h"
#include "Gbk.h"
#include "Base64.h"
#include "Md5.h"
#include "ServiceAddress.h"
#include "UrlCoding.h"

QByteArray gatewayDigest(const QByteArray& content)
{
    const QByteArray secret = toGbk(ServiceSetting(Service::GatewaySecret));
    return formUrlEncode(base64Encode(md5Raw(content + secret)).left(24));
}
