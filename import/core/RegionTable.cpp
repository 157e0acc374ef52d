/*
 * Answers province and district questions through two prepared statements and keeps each answer in
 * a hash of its own kind. districtHeadsOf builds on districtsOf, so asking for heads fills the
 * district hash too.
 */
#include "RegionTable.h"

#include "Gbk.h"
#include "GbkBytes.h"
#include "SqlStatement.h"
#include "TADOConnection.h"

namespace {

// A prefix for LIKE with its own wildcard characters taken literally.
QString likePrefix(QString prefix)
{
    // The backslash goes first: done later, it would double the ones put before % and _. "a_b"
    // ends as "a\_b%".
    prefix.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    prefix.replace(QLatin1Char('%'), QLatin1String("\\%"));
    prefix.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return prefix + QLatin1Char('%');
}

} // namespace

RegionTable::RegionTable(TADOConnection& connection)
    : province_(std::make_unique<SqlStatement>(
          connection, sqliteDialect, "SELECT 省份 FROM code WHERE 城市 LIKE ?1 ESCAPE '\\' ORDER BY rowid LIMIT 1")),
      districts_(std::make_unique<SqlStatement>(connection, sqliteDialect,
                                                "SELECT 地区 FROM code WHERE 城市 = ?1 ORDER BY rowid"))
{
}

RegionTable::~RegionTable() = default;

QString RegionTable::provinceOfCity(const QString& prefix)
{
    const auto known = provinces_.constFind(prefix);
    if (known != provinces_.constEnd()) return *known;
    province_->bind(1, likePrefix(prefix));
    const QString province = province_->step() ? province_->text(0) : QString();
    // LIMIT 1 leaves the statement on its row, mid-run; the reset ends that read before the next
    // bind, and must follow text(0).
    province_->reset();
    // An empty province is stored too, so an unknown prefix is not queried again.
    provinces_.insert(prefix, province);
    return province;
}

const QStringList& RegionTable::districtsOf(const QString& city)
{
    const auto known = cities_.constFind(city);
    if (known != cities_.constEnd()) return *known;
    districts_->bind(1, city);
    QStringList districts;
    while (districts_->step()) districts << districts_->text(0);
    // The reference points into the hash; inserting another city later may invalidate it.
    return *cities_.insert(city, districts);
}

const QList<QByteArray>& RegionTable::districtHeadsOf(const QString& city)
{
    const auto known = heads_.constFind(city);
    if (known != heads_.constEnd()) return *known;
    QList<QByteArray> heads;
    for (const QString& district : districtsOf(city)) heads << gbk::safeCut(toGbkKeepingAll(district), 4);
    return *heads_.insert(city, heads);
}
