// Outside text read by the authorisation: a redirect address and a landing page
// (read as text, as the browser hands them over), and the relay's and the gateway's
// answers (GBK bytes). None may crash or read outside its text.
#include "GrantCapture.h"
#include "Gbk.h"
#include "ServiceAnswers.h"
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = fromGbk(bytes);
    (void)grantTokens(text);
    (void)isAcceptableAccessCode(accessCodeOf(text));
    (void)repairedLandingAddress(text);
    (void)shopNick(bytes);
    (void)subscriptionRefused(bytes);
    RowValues row;
    readShopAnswer(bytes, row);
    readSubscriptionAnswer(bytes, row);
    return 0;
}
