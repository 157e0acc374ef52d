#include "RegionTable.h"

#include "Gbk.h"
#include "GbkBytes.h"
#include "SqlStatement.h"
#include "TADOConnection.h"

#include <sqlite3.h>

namespace {

void bindText(SqlStatement& s, const QString& value)
{
    sqlite3_reset(s.handle());
    const QByteArray utf8 = value.toUtf8();
    sqlite3_bind_text(s.handle(), 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

QString columnText(const SqlStatement& s)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.handle(), 0));
    return QString::fromUtf8(text, sqlite3_column_bytes(s.handle(), 0));
}

// A prefix for LIKE with its own wildcard characters taken literally.
QString likePrefix(QString prefix)
{
    prefix.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    prefix.replace(QLatin1Char('%'), QLatin1String("\\%"));
    prefix.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return prefix + QLatin1Char('%');
}

} // namespace

RegionTable::RegionTable(TADOConnection& connection)
    : province_(std::make_unique<SqlStatement>(
          connection.handle(), "SELECT 省份 FROM code WHERE 城市 LIKE ?1 ESCAPE '\\' ORDER BY rowid LIMIT 1")),
      districts_(std::make_unique<SqlStatement>(connection.handle(),
                                                "SELECT 地区 FROM code WHERE 城市 = ?1 ORDER BY rowid"))
{
}

RegionTable::~RegionTable() = default;

QString RegionTable::provinceOfCity(const QString& prefix)
{
    const auto known = provinces_.constFind(prefix);
    if (known != provinces_.constEnd()) return *known;
    bindText(*province_, likePrefix(prefix));
    const QString province = province_->step() ? columnText(*province_) : QString();
    provinces_.insert(prefix, province);
    return province;
}

const QStringList& RegionTable::districtsOf(const QString& city)
{
    const auto known = cities_.constFind(city);
    if (known != cities_.constEnd()) return *known;
    bindText(*districts_, city);
    QStringList districts;
    while (districts_->step()) districts << columnText(*districts_);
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
