#include "GoodsList.h"
#include "RelayText.h"
#include <json/json.h>
#include <memory>

namespace {

// As the order download writes shou.num_iid: the number with up to 15 significant
// digits. An id the relay sends as text is taken as it stands.
QString itemIdText(const Json::Value& id)
{
    if (id.isString()) return QString::fromStdString(id.asString());
    if (id.isNumeric()) return QString::number(id.asDouble(), 'g', 15);
    return QString();
}

void readGoods(const Json::Value& list, std::vector<GoodsItem>& goods)
{
    for (const Json::Value& element : list) {
        if (!element.isObject()) continue;
        const QString id = itemIdText(element.get("num_iid", Json::Value()));
        if (id.isEmpty()) continue;
        const Json::Value& title = element.get("title", Json::Value());
        goods.push_back({id, title.isString() ? QString::fromStdString(title.asString()) : QString()});
    }
}

// Walks a value of the answer: objects member by member, arrays as goods lists.
void ShowJsonDataitem(const Json::Value& value, std::vector<GoodsItem>& goods)
{
    if (value.isObject()) {
        for (const std::string& member : value.getMemberNames()) ShowJsonDataitem(value[member], goods);
    } else if (value.isArray()) {
        readGoods(value, goods);
    }
}

}

std::optional<std::vector<GoodsItem>> readGoodsList(const QByteArray& answer)
{
    const QByteArray text = relayAnswerText(answer).toUtf8();
    Json::CharReaderBuilder builder;
    builder["stackLimit"] = 64;
    builder["collectComments"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    try {
        if (!reader->parse(text.constData(), text.constData() + text.size(), &root, &errors)) return std::nullopt;
    } catch (const Json::Exception&) {   // nested deeper than the limit
        return std::nullopt;
    }
    std::vector<GoodsItem> goods;
    ShowJsonDataitem(root, goods);
    return goods;
}
