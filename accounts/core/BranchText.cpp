/*
 * Each cut turns the text into GBK, drops or keeps bytes there and turns the rest back.
 */
#include "BranchText.h"
#include "Gbk.h"

namespace branchtext {

QString withoutLast(const QString& text, int bytes)
{
    const QByteArray b = toGbk(text);
    return fromGbk(b.left(std::max<qsizetype>(0, b.size() - bytes)));
}

QString firstBytes(const QString& text, int bytes) { return fromGbk(toGbk(text).left(bytes)); }

// 朝阳 is four bytes and stays whole; 朝阳区 is six and becomes 朝阳.
QString districtKey(const QString& district) { return toGbk(district).size() < 5 ? district : withoutLast(district, 2); }

bool endsInQu(const QString& district) { return toGbk(district).endsWith(toGbk(QStringLiteral("区"))); }

QString shortProvince(const QString& province)
{
    QString p = province;
    // Longer endings go before 自治区: removing that first would leave 广西壮族 instead of 广西.
    for (const char* ending : {"省", "壮族自治区", "维吾尔自治区", "自治区", "特别行政区"}) p.remove(QString::fromUtf8(ending));
    return p;
}
}
