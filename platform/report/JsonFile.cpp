/*
 * Reads and writes JSON files that name their format and version. For reading, readFileBytes()
 * fetches the bytes, parseJsonFile() checks them and returns the top object, and JsonFields then
 * takes single values from an object. Problems found on the way are raised as Exception with a
 * message fit to show. writeJsonFile() stamps the same format and version that parseJsonFile()
 * later demands.
 */
#include "JsonFile.h"
#include "SysUtils.h"
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace {
// Far beyond any template with scanned forms; keeps a foreign file from filling memory.
constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;

QString shortName(const QString& path) { return QFileInfo(path).fileName(); }
}

QByteArray readFileBytes(const QString& path, const JsonFileKind& kind)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("无法打开%1“%2”：%3").arg(kind.noun, shortName(path), file.errorString()));
    // Checked before readAll(), so an oversized file is never loaded.
    if (file.size() > MaxFileBytes)
        throw Exception(QStringLiteral("%1“%2”过大，不是本程序的%1。").arg(kind.noun, shortName(path)));
    return file.readAll();
}

QJsonObject parseJsonFile(const QByteArray& bytes, const JsonFileKind& kind, const QString& source)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw Exception(QStringLiteral("%1“%2”已损坏或不完整，无法打开。").arg(kind.noun, source));
    const QJsonObject object = document.object();
    // The format is tested before the version, so a foreign file is called foreign and not too
    // new.
    if (object.value(QLatin1String("format")).toString() != kind.format)
        throw Exception(QStringLiteral("“%1”不是本程序的%2。").arg(source, kind.noun));
    const QJsonValue version = object.value(QLatin1String("version"));
    const double number = version.toDouble(-1);
    // The version must be a whole JSON number from 1 up: 1.5 and the text "2" are both refused.
    if (!version.isDouble() || number < 1 || number != std::floor(number))
        throw Exception(QStringLiteral("%1“%2”没有有效的版本号，无法打开。").arg(kind.noun, source));
    if (number > kind.version)
        throw Exception(QStringLiteral("%1“%2”的版本（%3）比本程序新，请升级程序后再打开。")
                            .arg(kind.noun, source, QString::number(number, 'f', 0)));
    return object;
}

void writeJsonFile(const QString& path, QJsonObject object, const JsonFileKind& kind)
{
    // `object` is a copy, so the caller's stays unstamped; fields already there under these names
    // are overwritten.
    object.insert(QStringLiteral("format"), kind.format);
    object.insert(QStringLiteral("version"), kind.version);
    QSaveFile file(path);
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    // Unbuffered, so that a full disk fails the write itself; Qt reports a short write
    // as "Unknown error", so the reason is the system's own.
    errno = 0;
    // The target is replaced only in commit(). If a step before it fails, the rest are skipped and
    // QSaveFile drops its temporary file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size() || !file.commit()) {
        // Taken at once, before a later call can change errno.
        const int error = errno;
        const QString reason = error ? QString::fromLocal8Bit(std::strerror(error)) : file.errorString();
        throw Exception(QStringLiteral("无法保存%1“%2”：%3。原文件未被改动。").arg(kind.noun, shortName(path), reason));
    }
}

void JsonFields::fail(const QString& key) const
{
    throw Exception(QStringLiteral("%1 的 %2 无效").arg(where_, key));
}

int JsonFields::integer(const char* key, int fallback, int min, int max) const
{
    const QJsonValue v = value(key);
    if (v.isUndefined()) return fallback;
    const double d = v.toDouble(std::nan(""));
    // The range includes both ends and is checked before the cast, so the double surely fits an
    // int. With 0 to 10, 10 passes while 10.5 and 11 fail.
    if (!v.isDouble() || d != std::floor(d) || d < min || d > max) fail(QLatin1String(key));
    return int(d);
}

double JsonFields::number(const char* key, double fallback, double min, double max) const
{
    const QJsonValue v = value(key);
    if (v.isUndefined()) return fallback;
    const double d = v.toDouble(std::nan(""));
    // Written as a negated "inside" test so that NaN, which fails every comparison, is refused as
    // well.
    if (!v.isDouble() || !(d >= min && d <= max)) fail(QLatin1String(key));
    return d;
}

bool JsonFields::flag(const char* key, bool fallback) const
{
    const QJsonValue v = value(key);
    if (v.isUndefined()) return fallback;
    if (!v.isBool()) fail(QLatin1String(key));
    return v.toBool();
}

QString JsonFields::text(const char* key, const QString& fallback) const
{
    const QJsonValue v = value(key);
    if (v.isUndefined()) return fallback;
    if (!v.isString()) fail(QLatin1String(key));
    return v.toString();
}

QColor JsonFields::colour(const char* key, const QColor& fallback) const
{
    const QJsonValue v = value(key);
    if (v.isUndefined()) return fallback;
    const QString t = v.toString();
    if (!v.isString()) fail(QLatin1String(key));
    if (t.isEmpty()) return {};
    // Seven characters with a leading "#" shut out colour names and short forms such as "#fff",
    // which Qt alone would accept.
    if (t.size() != 7 || !t.startsWith(QLatin1Char('#')) || !QColor::isValidColorName(t)) fail(QLatin1String(key));
    return QColor::fromString(t);
}

QJsonArray JsonFields::array(const char* key) const
{
    const QJsonValue v = value(key);
    if (v.isUndefined()) return {};
    if (!v.isArray()) fail(QLatin1String(key));
    return v.toArray();
}

int JsonFields::choice(const char* key, const QStringList& choices, int fallback) const
{
    const QJsonValue v = value(key);
    // The fallback covers a missing field only; a text that is not among the choices fails even
    // when there is one.
    if (v.isUndefined() && fallback >= 0) return fallback;
    const int index = v.isString() ? int(choices.indexOf(v.toString())) : -1;
    if (index < 0) fail(QLatin1String(key));
    return index;
}

// The counterpart of JsonFields::colour(): an invalid colour is written as an empty text and read
// back as invalid.
QString colourText(const QColor& colour)
{
    return colour.isValid() ? colour.name(QColor::HexRgb) : QString();
}

QJsonObject arrayObject(const QJsonArray& array, int index, const QString& where)
{
    // An index outside the array yields an undefined value and is refused too. The message counts
    // from 1.
    const QJsonValue v = array.at(index);
    if (!v.isObject()) throw Exception(QStringLiteral("%1 的第 %2 项无效").arg(where).arg(index + 1));
    return v.toObject();
}
