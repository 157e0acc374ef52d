/*
 * Splits a one-line address into divisions, or joins the divisions into an address when that line
 * is empty. Split takes each division off the front of the GBK text and passes on the remainder,
 * so its steps must run in order, and what is left at the end is the street. The region table
 * supplies a province where the text starts with a city. The street fallback and the district key
 * work on the finished divisions, so they come after the split.
 */
#include "ImportAddress.h"

#include "Gbk.h"
#include "GbkBytes.h"
#include "RegionTable.h"

#include <QByteArray>
#include <initializer_list>

namespace {

const QByteArray kSheng = toGbk(QStringLiteral("省"));
const QByteArray kShi = toGbk(QStringLiteral("市"));
const QByteArray kMeng = toGbk(QStringLiteral("盟"));
const QByteArray kXian = toGbk(QStringLiteral("县"));
const QByteArray kQu = toGbk(QStringLiteral("区"));
const QByteArray kQi = toGbk(QStringLiteral("旗"));
const QByteArray kZhen = toGbk(QStringLiteral("镇"));
const QByteArray kXiang = toGbk(QStringLiteral("乡"));
const QByteArray kXiao = toGbk(QStringLiteral("小"));
const QByteArray kDiqu = toGbk(QStringLiteral("地区"));
const QByteArray kJiedao = toGbk(QStringLiteral("街道"));
const QByteArray kZizhiqu = toGbk(QStringLiteral("自治区"));
const QByteArray kZizhizhou = toGbk(QStringLiteral("自治州"));
const QByteArray kBeijing = toGbk(QStringLiteral("北京"));
const QByteArray kTianjin = toGbk(QStringLiteral("天津"));
const QByteArray kShanghai = toGbk(QStringLiteral("上海"));
const QByteArray kChongqing = toGbk(QStringLiteral("重庆"));
const QByteArray kNeimenggu = toGbk(QStringLiteral("内蒙古"));
const QByteArray kHeilongjiang = toGbk(QStringLiteral("黑龙江"));
const QByteArray kBlank(" ");

bool holds(const QByteArray& text, const QByteArray& marker) { return gbk::pos(text, marker) > 0; }

// The first n bytes; "" for n below 1.
QByteArray firstBytes(const QByteArray& text, qsizetype n) { return n < 1 ? QByteArray() : text.left(n); }

bool isMunicipality(const QByteArray& name)
{
    // Four bytes are two characters, so 北京 and 北京市 both match.
    const QByteArray head = name.left(4);
    return head == kBeijing || head == kShanghai || head == kTianjin || head == kChongqing;
}

// The divisions taken from the front of A, one step after another; each step
// searches A as the step before left it.
class Split {
public:
    Split(const QByteArray& address, RegionTable& regions) : a_(address), regions_(regions) {}

    void run(ImportedAddress& row)
    {
        takeProvince();
        takeCity();
        takeDistrict();
        takeTownAndStreet();
        row.province = fromGbkKeepingAll(province_);
        row.city = fromGbkKeepingAll(city_);
        row.district = fromGbkKeepingAll(district_);
        row.town = fromGbkKeepingAll(town_);
        row.street = fromGbkKeepingAll(street_);
    }

private:
    qsizetype pos(const QByteArray& marker) const { return gbk::pos(a_, marker); }

    void takeProvince()
    {
        // p is the position just past an ending, so a missing marker leaves p equal to the
        // marker's own length; the tests for 2, 6 and 4 detect that. The upper bound keeps a 省
        // further along the text from ending a province: 黑龙江省 has 省 at byte 7 and gives p = 9.
        qsizetype p = pos(kSheng) + 2;
        if (p == 2 || p > 10) p = pos(kZizhiqu) + 6;
        bool atBlank = false;
        if (p == 6) {
            p = pos(kBeijing) + 4;
            for (const QByteArray* city : {&kTianjin, &kShanghai, &kChongqing})
                if (p == 4 || p > 8) p = pos(*city) + 4;
            if (p == 4 || p > 8) {
                p = pos(kBlank);
                atBlank = true;
            }
        }
        // p is 0 when there is no blank either, and the province stays empty for the city step to
        // find. For 北京市朝阳区 p is 5: the province becomes 北京市 and the text stays whole.
        if (p > 0 && p <= 12) {
            province_ = firstBytes(a_, p - 1);
            // A municipality keeps its name in the text, where the city step finds it
            // again; a province named before a blank leaves the text, so that it does
            // not become part of the city, and gets no "市" (江苏 南京市 …).
            if (p > 5 || atBlank) a_ = gbk::from(a_, p);
            else province_ += kShi;
        }
        a_ = gbk::trim(a_);
    }

    void takeCity()
    {
        // The same absence test runs through 自治州, 市, 盟, 地区, 县 and a blank, and p ends as 1 when
        // none is there. A 市 with 盟, 地区 or 县 before it is passed over, because the city ends
        // earlier. 南京市玄武区 has 市 at byte 5, so p is 7 and the city is the first six bytes.
        qsizetype p = pos(kZizhizhou) + 6;
        if (p == 6) p = pos(kShi) + 2;
        if (p == 2 || holds(firstBytes(a_, p - 1), kMeng)) p = pos(kMeng) + 2;
        if (p == 2 || holds(firstBytes(a_, p - 1), kDiqu) || holds(firstBytes(a_, p - 1), kXian))
            p = pos(kDiqu) + 4;
        if (p == 4) p = pos(kXian) + 2;
        if (p == 2) p = pos(kBlank) + 1;
        const bool noEnd = p == 1;
        city_ = gbk::trim(firstBytes(a_, p - 1));

        // The head of the text is tried as the province: six bytes for the two three-character
        // names, otherwise four. 江苏南京市 is first taken whole as the city; when the table has no
        // city 江苏, those four bytes are the province and the city becomes 南京市.
        if (province_.isEmpty()) {
            const QByteArray head = a_.left(6);
            if (head == kNeimenggu || head == kHeilongjiang) {
                province_ = head;
                city_ = gbk::trim(gbk::from(city_, 7));
            } else {
                province_ = gbk::safeCut(a_, 4);
                const QString found = regions_.provinceOfCity(fromGbkKeepingAll(province_));
                // Found: the whole city stands, the text was the city's own beginning.
                if (found.isEmpty()) city_ = gbk::trim(gbk::from(city_, province_.size() + 1));
                else province_ = toGbkKeepingAll(found);
            }
            // Without a city ending p is still 1, which would leave the province's characters at
            // the front of the district.
            if (noEnd) p = head == kNeimenggu || head == kHeilongjiang ? 7 : gbk::safeCut(a_, 4).size() + 1;
            a_ = gbk::from(a_, p);
        } else if (isMunicipality(province_)) {
            // 北京市朝阳区 yields the city 北京市, which is cut off here. 北京朝阳区 has no city ending, so the
            // city is copied from the province and 北京 stays in the text for the district step to
            // remove.
            if (city_.left(4) == province_.left(4)) a_ = gbk::trim(gbk::from(a_, p));
            else city_ = province_;
        } else if (noEnd) {
            city_.clear();
            a_ = gbk::trim(a_);
        } else {
            a_ = gbk::trim(gbk::from(a_, p));
        }
    }

    void takeDistrict()
    {
        // 市 is among the endings because a county-level city can follow the city, as 昆山市 follows
        // 苏州市.
        const qsizetype p = divisionEnd(a_, {kXian, kQu, kShi, kQi}, true);
        if (p == 0) return;
        district_ = firstBytes(a_, p - 1);
        a_ = gbk::trim(gbk::from(a_, p));
        // Drops a municipality name the city step left in front: 北京朝阳区 becomes 朝阳区.
        for (const QByteArray* city : {&kChongqing, &kBeijing, &kTianjin, &kShanghai}) gbk::removeFirst(district_, *city);
    }

    void takeTownAndStreet()
    {
        // With no town ending, the town stays empty and all the remaining text is the street.
        const qsizetype p = divisionEnd(a_, {kZhen, kXiang, kJiedao});
        if (p > 0) {
            town_ = firstBytes(a_, p - 1);
            a_ = gbk::trim(gbk::from(a_, p));
        }
        street_ = a_;
    }

    QByteArray a_;
    RegionTable& regions_;
    QByteArray province_, city_, district_, town_, street_;
};

} // namespace

qsizetype divisionEnd(const QByteArray& a, const QList<QByteArray>& markers, bool skipCompound)
{
    // Each marker is tried at its first occurrence only. Rejecting candidates that hold another
    // marker lets the nearest ending win over the list order: in 玄武区县前街, 县 is tried first, but
    // 玄武区县 holds 区, so 区 ends the division and the result is 7.
    for (const QByteArray& m : markers) {
        const qsizetype at = gbk::pos(a, m);
        if (at == 0) continue;
        const qsizetype end = at + m.size();
        const QByteArray candidate = firstBytes(a, end - 1);
        bool rejected = skipCompound && m == kQu && gbk::cut(a, at - 2, 2) == kXiao;
        for (const QByteArray& other : markers)
            if (other != m && holds(candidate, other)) rejected = true;
        if (!rejected) return end;
    }
    return 0;
}

void normaliseImportedAddress(ImportedAddress& row, RegionTable& regions)
{
    // A non-empty address overwrites all five divisions, including values the row already had.
    if (!row.address.isEmpty()) {
        Split(toGbkKeepingAll(row.address), regions).run(row);
        return;
    }
    if (row.province.isEmpty()) {
        // The city stands in for the province, but the address names it once: 北京市 and 朝阳区 give
        // 北京市朝阳区.
        row.province = row.city;
        row.address = row.city + row.district + row.town + row.street;
    } else {
        row.address = row.province + row.city + row.district + row.town + row.street;
    }
}

void fillEmptyStreet(ImportedAddress& row)
{
    if (row.street.isEmpty()) row.street = row.town.isEmpty() ? QStringLiteral("\u3000") : row.town;
}

std::optional<QString> districtKey(const QString& city, const QString& district, RegionTable& regions)
{
    // A district matches when it holds one of the city's heads anywhere. Matched but not listed in
    // full, it gives at most its first four bytes; unmatched, the second listed district is used,
    // or the only one. The empty string for a city without districts is still a key, unlike
    // nullopt, so the caller writes it.
    const QStringList& rows = regions.districtsOf(city);
    const QByteArray key = toGbkKeepingAll(district);
    bool matched = false;
    for (const QByteArray& head : regions.districtHeadsOf(city)) {
        if (holds(key, head)) {
            matched = true;
            break;
        }
    }
    if (matched && !district.isEmpty()) {
        if (rows.contains(district, Qt::CaseSensitive)) return std::nullopt;
        return fromGbkKeepingAll(gbk::safeCut(key, 4));
    }
    if (rows.size() >= 2) return rows[1];
    if (rows.size() == 1) return rows[0];
    return QString();
}
