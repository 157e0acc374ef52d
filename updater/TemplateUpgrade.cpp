#include "TemplateUpgrade.h"
#include "IniFiles.h"
#include "RenamedTemplates.h"
#include "SysUtils.h"
#include "TemplateFile.h"
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>

namespace {
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit()) return true;
    if (error) *error = path + QStringLiteral(": ") + f.errorString();
    return false;
}

// A template file's content as it stands; false for anything that is not one.
bool readTemplate(const QByteArray& bytes, QJsonObject* out)
{
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isObject() || !doc.object().value(QStringLiteral("pages")).isArray()) return false;
    *out = doc.object();
    return true;
}

// A template file's content with every field a save writes. A designer save writes every
// field, those at their defaults too: read whole, a field the save wrote at the value the
// file left to its default compares equal to it, and only what the seller changed differs.
// Pictures are written in one pixel format and resolution (a view scales its picture to
// its own size), so that a picture a save wrote in another encoding compares equal to the
// same picture as shipped.
bool readWholeTemplate(const QByteArray& bytes, QJsonObject* out)
{
    ReportTemplate t;
    try {
        t = parseTemplate(bytes, QString());
    } catch (const Exception&) {
        return false;
    }
    auto evenOut = [](QImage& picture) {
        if (picture.isNull()) return;
        picture = picture.convertToFormat(QImage::Format_ARGB32);
        picture.setDotsPerMeterX(3780);
        picture.setDotsPerMeterY(3780);
    };
    for (ReportPage& page : t.pages) {
        evenOut(page.background);
        for (ReportView& view : page.views) evenOut(view.picture);
        for (ReportBand& band : page.bands)
            for (ReportView& view : band.views) evenOut(view.picture);
    }
    *out = QJsonDocument::fromJson(bytes).object();
    out->insert(QStringLiteral("pages"), templateJson(t).value(QStringLiteral("pages")));
    return true;
}

// Whatever the seller changed from `was` to `now`, set on `into`, key by key.
void layOver(QJsonObject& into, const QJsonObject& was, const QJsonObject& now, const QStringList& skip = {})
{
    for (auto k = now.begin(); k != now.end(); ++k)
        if (!skip.contains(k.key()) && k.value() != was.value(k.key())) into.insert(k.key(), k.value());
    for (auto k = was.begin(); k != was.end(); ++k)
        if (!skip.contains(k.key()) && !now.contains(k.key())) into.remove(k.key());
}

QHash<QString, QJsonObject> byName(const QJsonArray& views)
{
    QHash<QString, QJsonObject> named;
    for (const QJsonValue& v : views) named.insert(v.toObject().value(QStringLiteral("name")).toString(), v.toObject());
    return named;
}

QJsonArray mergeViews(const QJsonArray& shipped, const QJsonArray& was, const QJsonArray& now)
{
    const QHash<QString, QJsonObject> before = byName(was), after = byName(now);
    QJsonArray views;
    QSet<QString> placed;
    for (const QJsonValue& v : shipped) {
        QJsonObject view = v.toObject();
        const QString name = view.value(QStringLiteral("name")).toString();
        placed.insert(name);
        if (before.contains(name) && !after.contains(name)) continue;   // deleted by the seller
        if (before.contains(name)) layOver(view, before[name], after[name]);
        views.append(view);
    }
    // Views the seller added, and changed ones the shipped template no longer has.
    for (const QJsonValue& v : now) {
        const QString name = v.toObject().value(QStringLiteral("name")).toString();
        if (!placed.contains(name) && before.value(name) != v.toObject()) views.append(v);
    }
    return views;
}

// The container (page or band) as shipped, with the seller's changes to its own
// fields and to its views.
QJsonObject mergeContainer(QJsonObject shipped, const QJsonObject& was, const QJsonObject& now)
{
    layOver(shipped, was, now, {QStringLiteral("views"), QStringLiteral("bands")});
    const QString views = QStringLiteral("views");
    shipped.insert(views, mergeViews(shipped.value(views).toArray(), was.value(views).toArray(), now.value(views).toArray()));
    return shipped;
}

QJsonArray mergeList(const QJsonArray& shipped, const QJsonArray& was, const QJsonArray& now, bool pages)
{
    QJsonArray merged;
    for (qsizetype i = 0; i < shipped.size(); ++i) {
        if (i >= was.size() || i >= now.size()) {
            merged.append(shipped[i]);
            continue;
        }
        QJsonObject item = mergeContainer(shipped[i].toObject(), was[i].toObject(), now[i].toObject());
        if (pages) {
            const QString bands = QStringLiteral("bands");
            item.insert(bands, mergeList(item.value(bands).toArray(), was[i].toObject().value(bands).toArray(),
                                         now[i].toObject().value(bands).toArray(), false));
        }
        merged.append(item);
    }
    for (qsizetype i = std::max(shipped.size(), was.size()); i < now.size(); ++i) merged.append(now[i]);   // added by the seller
    return merged;
}

// The printer settings the renamed template left under its old name, carried to its
// new one.
bool carrySettings(const QString& folder, const RenamedTemplate& renamed, QString* error)
{
    const QString path = folder + QStringLiteral("rm.dba");
    TIniFile settings(path);
    const QString from = QString::fromLatin1(renamed.from) + QStringLiteral(".rmf");
    const QString to = QString::fromLatin1(renamed.to) + QStringLiteral(".rmf");
    for (const QString& key : settingsLeftBehind(settings, renamed))
        settings.WriteString(to, key, settings.ReadString(from, key, QString()));
    try {
        settings.UpdateFile();
    } catch (const Exception& e) {
        if (error) *error = path + QStringLiteral(": ") + e.Message();
        return false;
    }
    return true;
}

bool upgradeOne(const QString& folder, const QString& from, const QString& id, const QByteArray& shipped, QString* error)
{
    const QString rept = folder + QStringLiteral("rept/");
    const QByteArray seller = readFile(rept + from + QStringLiteral(".rmf"));
    const QByteArray pristine = readFile(rept + from + QStringLiteral(".rmo"));
    if (seller.isEmpty()) return true;
    if (from == id && pristine == shipped) return true;   // this build's already

    QByteArray upgraded;
    QJsonObject s, p, n;
    if (seller == pristine) {
        upgraded = shipped;
    } else if (readTemplate(shipped, &n) && readWholeTemplate(pristine, &p) && readWholeTemplate(seller, &s)) {
        if (p == s) {
            upgraded = shipped;   // saved, never changed
        } else {
            n.insert(QStringLiteral("pages"), mergeList(n.value(QStringLiteral("pages")).toArray(), p.value(QStringLiteral("pages")).toArray(),
                                                        s.value(QStringLiteral("pages")).toArray(), true));
            upgraded = QJsonDocument(n).toJson();
        }
    } else if (from != id) {
        upgraded = seller;   // the seller's own, under its new id
    } else {
        return true;         // what the seller changed cannot be told: kept as it is
    }
    if (from != id) {
        // A file under the new id stays unless it is the shipped one, untouched, or this
        // upgrade's own from a run stopped before its pristine copy was written: without
        // that copy the seller's changes would later pass for the shipped template.
        const QByteArray current = readFile(rept + id + QStringLiteral(".rmf"));
        const bool pristineWritten = readFile(rept + id + QStringLiteral(".rmo")) == shipped;
        if (!current.isEmpty() && current == upgraded && pristineWritten) return true;   // done
        if (!current.isEmpty() && current != upgraded && (current != shipped || !pristineWritten)) return true;
    }
    return writeFile(rept + id + QStringLiteral(".rmf"), upgraded, error) &&
           writeFile(rept + id + QStringLiteral(".rmo"), shipped, error);
}
}

bool upgradeShippedTemplates(const QString& folder, QString* error)
{
    for (const QString& name : QDir(QStringLiteral(":/rept")).entryList({QStringLiteral("*.rmf")}, QDir::Files)) {
        const QString id = name.chopped(4);
        QString from = id;
        for (const RenamedTemplate& t : kRenamedTemplates)
            if (id == QLatin1String(t.to)) from = QString::fromLatin1(t.from);
        if (!upgradeOne(folder, from, id, readFile(QStringLiteral(":/rept/") + name), error)) return false;
    }
    for (const RenamedTemplate& t : kRenamedTemplates)
        if (!carrySettings(folder, t, error)) return false;
    return true;
}
