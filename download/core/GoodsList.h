#pragma once
// The relay's list of the shop's goods (itemon.jsp, itemin.jsp), read with jsoncpp.
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

struct GoodsItem {
    QString itemId;   // num_iid in the text form shou.num_iid holds
    QString title;
};

// The goods of an answer, in answer order: every array reached through objects, however
// deep, is a list of goods; its elements are not walked further. An element without a
// num_iid is skipped. Nothing when the answer is not JSON (in UTF-8 or GBK).
std::optional<std::vector<GoodsItem>> readGoodsList(const QByteArray& answer);
