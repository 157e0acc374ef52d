// Order pages and the relay's other download answers are outside data: whatever
// arrives, the readers neither crash nor take a trade without its order number.
#include "OrderAnswer.h"
#include "TradeRecords.h"
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray answer = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).trimmed();
    const QString text = relayText(answer);
    (void)isTradesPage(text);
    (void)hasNextPage(text);
    (void)isSpanRefusal(text);
    (void)isAuthorisationRefusal(text);
    if (const std::optional<TokenAnswer> token = readTokenAnswer(text))
        if (token->accessToken.isEmpty() || token->refreshToken.isEmpty()) std::abort();
    (void)readSellerMemo(text);
    (void)readBuyerMessage(text);
    Json::Value root;
    int utf8Flag = 0;
    if (!parseOrderPage(answer, root, utf8Flag)) return 0;
    for (const TradeRecord& trade : readTrades(root))
        if (trade.tid.isEmpty()) std::abort();
    return 0;
}
