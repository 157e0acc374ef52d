#pragma once
// The address columns of an imported order row: the whole address and its divisions,
// split from one text or composed from parts, the street fallback and the district
// key that waybill requests take in place of a district the region table lacks.
// The texts are worked on as GBK bytes: positions and lengths count bytes, a Chinese
// character being two, and searches keep to character starts.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class RegionTable;

struct ImportedAddress {
    QString address;   // 地址
    QString province;  // 省
    QString city;      // 城市
    QString district;  // 区
    QString town;      // town
    QString street;    // 详细地址
};

// Splits `address` into the divisions when it is not empty, looking a province up
// by its city where the text names none; otherwise composes `address` from them.
void normaliseImportedAddress(ImportedAddress& row, RegionTable& regions);
// An empty street becomes the town, or a full-width space when that is empty too.
void fillEmptyStreet(ImportedAddress& row);
// 国家 for the row's city and district: nullopt when the district is one the region
// table lists for the city (the column is then left as it is).
std::optional<QString> districtKey(const QString& city, const QString& district, RegionTable& regions);

// For splitting GBK text into divisions: the position just past the first of `markers`
// whose candidate (the text up to and including it) holds none of the other markers;
// 0 when there is none. With `skipCompound`, a "区" right after "小" (小区, a
// residential compound) ends no candidate.
qsizetype divisionEnd(const QByteArray& gbkText, const QList<QByteArray>& markers, bool skipCompound = false);
