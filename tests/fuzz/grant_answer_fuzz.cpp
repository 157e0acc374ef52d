// Outside text read by the authorisation: a redirect address and a landing page
// (read as text, as the browser hands them over), and the relay's and the gateway's
// answers and the e-order service's answer to an application (GBK bytes). None may
// crash or read outside its text; a shop answer that names a shop names one, and the
// subscription and application answers written another way that mean the same give
// the same values.
#include "GrantCapture.h"
#include "Gbk.h"
#include "ReformattedAnswer.h"
#include "ServiceAnswers.h"
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = fromGbk(bytes);
    (void)grantTokens(text);
    (void)isAcceptableAccessCode(accessCodeOf(text));
    (void)repairedLandingAddress(text);

    if (const auto shop = readShopAnswer(bytes)) {
        if (!shop->nick.isEmpty() && shop->nick.trimmed().isEmpty()) std::abort();
        RowValues row;
        applyShopAnswer(*shop, row);
    }
    const auto subscription = readSubscriptionAnswer(bytes);
    if (subscription) {
        RowValues row;
        applySubscriptionAnswer(*subscription, row);
    }
    // The reformatted text is UTF-8 with every other character escaped: plain ASCII,
    // which reads the same as GBK.
    const std::optional<QByteArray> again = reformatted(parseAnswer(bytes));
    if (again && subscription) {
        const auto reread = readSubscriptionAnswer(*again);
        if (!reread || reread->refused != subscription->refused || reread->values != subscription->values) std::abort();
    }
    if (again && applicationAccepted(*again) != applicationAccepted(bytes)) std::abort();
    return 0;
}
