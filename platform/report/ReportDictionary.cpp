/*
 * Keeps variables in a hash for lookup and a list for their order, and reads and writes them as a
 * JSON file. Both hold the same names, because setValue and clear change them together. Loading
 * fills a second dictionary and moves it in at the end, so an error halfway leaves none of the
 * file's entries here.
 */
#include "ReportDictionary.h"
#include "JsonFile.h"
#include "SysUtils.h"
#include <QFileInfo>
#include <climits>

namespace {
const JsonFileKind DictionaryKind{QStringLiteral("tessaly-report-dictionary"), 1, QStringLiteral("字典文件")};
}

void ReportDictionary::clear()
{
    names_.clear();
    values_.clear();
}

void ReportDictionary::setValue(const QString& name, const QVariant& value)
{
    if (!values_.contains(name)) names_ << name;
    values_.insert(name, value);
}

void ReportDictionary::load(const QString& path)
{
    clear();
    const QString source = QFileInfo(path).fileName();
    const QJsonObject object = parseJsonFile(readFileBytes(path, DictionaryKind), DictionaryKind, source);
    ReportDictionary loaded;
    try {
        const JsonFields f(object, QStringLiteral("字典"));
        const QJsonArray variables = f.array("variables");
        for (int i = 0; i < variables.size(); ++i) {
            const QString where = QStringLiteral("第 %1 个变量").arg(i + 1);
            const QJsonObject entry = arrayObject(variables, i, QStringLiteral("variables"));
            const JsonFields vf(entry, where);
            const QString name = vf.text("name");
            // A name listed twice is refused, since setValue would let the later entry silently
            // replace the earlier one.
            if (name.isEmpty() || loaded.contains(name)) vf.fail(QStringLiteral("name"));
            const QJsonValue value = entry.value(QLatin1String("value"));
            // An entry without a value becomes an empty text; anything else that is not text is
            // read as an integer within int's range.
            if (value.isString() || value.isUndefined())
                loaded.setValue(name, value.toString());
            else
                loaded.setValue(name, vf.integer("value", 0, INT_MIN, INT_MAX));
        }
    } catch (const Exception& e) {
        throw Exception(QStringLiteral("字典文件“%1”内容有误：%2。").arg(source, e.Message()));
    }
    *this = std::move(loaded);
}

void ReportDictionary::save(const QString& path) const
{
    QJsonArray variables;
    for (const QString& name : names_) {
        const QVariant v = values_.value(name);
        // Only an int is written as a number, so the text "5" is still text after a reload.
        variables << QJsonObject{{QStringLiteral("name"), name},
                                 {QStringLiteral("value"), v.typeId() == QMetaType::Int ? QJsonValue(v.toInt())
                                                                                     : QJsonValue(v.toString())}};
    }
    writeJsonFile(path, QJsonObject{{QStringLiteral("variables"), variables}}, DictionaryKind);
}
