#pragma once
// The texts the carriers' branch-lookup pages are given, made from the recipient's
// province, city and district as the order details window shows them. Lengths
// count GBK bytes (a Chinese character is two), as the pages' lookups were made for.
#include <QString>

namespace branchtext {
// The district without its last character (区, 县, 市) when it has more than two.
QString districtKey(const QString& district);
// The district's last character is 区.
bool endsInQu(const QString& district);
// The text without its last `bytes` GBK bytes.
QString withoutLast(const QString& text, int bytes);
// The first `bytes` GBK bytes of the text.
QString firstBytes(const QString& text, int bytes);
// The province without 省 and the autonomous-region and special-region endings.
QString shortProvince(const QString& province);
}
