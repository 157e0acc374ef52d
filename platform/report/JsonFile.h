#pragma once
// The report engine's own files (templates, dictionaries): a JSON object naming
// its format and version. Reading refuses anything else with a message for the
// seller; writing replaces the file only by an atomic rename.
#include <QByteArray>
#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

struct JsonFileKind {
    QString format;    // the "format" value the file must carry
    int version;       // the newest version this program reads and writes
    QString noun;      // what the seller calls it: "模板文件", "字典文件"
};

// The file's bytes; raises Exception (naming the file) when they cannot be read.
QByteArray readFileBytes(const QString& path, const JsonFileKind& kind);
// The document's top object after the format and version checks; raises Exception
// with `source` (a file name) in the message.
QJsonObject parseJsonFile(const QByteArray& bytes, const JsonFileKind& kind, const QString& source);
// Writes the object (with format and version set) through a temporary file and a
// rename; raises Exception and leaves any previous file whole when that fails.
void writeJsonFile(const QString& path, QJsonObject object, const JsonFileKind& kind);

// Strict reading of one object's fields: a missing field gives the default, a
// field of the wrong type or out of range raises Exception naming the field.
class JsonFields {
public:
    JsonFields(const QJsonObject& object, const QString& where) : object_(object), where_(where) {}

    int integer(const char* key, int fallback, int min, int max) const;
    double number(const char* key, double fallback, double min, double max) const;
    bool flag(const char* key, bool fallback) const;
    QString text(const char* key, const QString& fallback = {}) const;
    // "#rrggbb", or "" for none (an invalid colour).
    QColor colour(const char* key, const QColor& fallback) const;
    QJsonArray array(const char* key) const;
    // A text that must be one of `choices`; returns its index. A negative fallback
    // makes the field required.
    int choice(const char* key, const QStringList& choices, int fallback) const;
    [[noreturn]] void fail(const QString& key) const;
    QString where() const { return where_; }

private:
    QJsonValue value(const char* key) const { return object_.value(QLatin1String(key)); }
    QJsonObject object_;
    QString where_;
};

QString colourText(const QColor& colour);
// Elements of an array that must all be objects.
QJsonObject arrayObject(const QJsonArray& array, int index, const QString& where);
