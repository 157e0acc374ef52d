#include "ComponentNotice.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <algorithm>

namespace {

// The word that ends two characters before the end of the text.
bool endsWithWordAndTwo(const QString& text, const QString& word)
{
    const qsizetype start = text.size() - 2 - word.size();
    return start >= 0 && QStringView(text).mid(start, word.size()) == word;
}

// The value `skip` characters after the start of `key` (searched from `from`), up to
// the first of `stops`; nothing when the key or a stop is missing.
std::optional<QString> valueAfter(const QString& text, const QString& key, qsizetype skip,
                                  const QString& stops, qsizetype from, qsizetype* end = nullptr)
{
    const qsizetype at = text.indexOf(key, from);
    if (at < 0 || at + skip > text.size())
        return std::nullopt;
    qsizetype stop = -1;
    for (const QChar s : stops) {
        const qsizetype i = text.indexOf(s, at + skip);
        if (i >= 0 && (stop < 0 || i < stop))
            stop = i;
    }
    if (stop < 0)
        return std::nullopt;
    if (end)
        *end = stop;
    return text.mid(at + skip, stop - at - skip);
}

// A millimetre offset as centimetres; nothing for "0" and for anything not a number.
std::optional<double> offsetCm(const std::optional<QString>& value)
{
    if (!value || *value == QLatin1String("0"))
        return std::nullopt;
    bool ok = false;
    const double mm = value->toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return mm * 0.1;
}

// The notification as the JSON object it is; nothing for any other text.
std::optional<QJsonObject> noticeObject(const QString& notice)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(notice.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// Every value of the member `name` inside `value`, at any depth (the reader bounds the
// depth).
void collectMembers(const QJsonValue& value, const QString& name, QList<QJsonValue>& found)
{
    if (value.isArray())
        for (const QJsonValue& item : value.toArray())
            collectMembers(item, name, found);
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    for (auto member = object.begin(); member != object.end(); ++member) {
        if (member.key() == name)
            found << member.value();
        collectMembers(member.value(), name, found);
    }
}

// The text a member's value stands for: a text as it is, a whole number as its decimal
// digits (the ids sent are decimal texts, and a component may echo one as the number it
// is); nothing for any other value.
std::optional<QString> valueText(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    const qint64 whole = value.toInteger();
    if (!value.isDouble() || double(whole) != value.toDouble())
        return std::nullopt;
    return QString::number(whole);
}

bool flagTrue(const QString& text, const QString& key)
{
    const qsizetype at = text.indexOf(key);
    const qsizetype value = at + key.size() + 2;   // past the key's closing quote and the colon
    return at >= 0 && value < text.size() && text.at(value) == QLatin1Char('t');
}

} // namespace

std::optional<QString> noticeTaskId(const QString& notice)
{
    const std::optional<QJsonObject> object = noticeObject(notice);
    const QString key = QStringLiteral("taskID");
    if (!object || !object->contains(key))
        return std::nullopt;
    return valueText(object->value(key)).value_or(QString());
}

bool noticeSpeaksOf(const QString& notice, const QString& document)
{
    const std::optional<QJsonObject> object = noticeObject(notice);
    if (!object)
        return false;
    QList<QJsonValue> named;
    collectMembers(*object, QStringLiteral("documentID"), named);
    return named.isEmpty()
        || std::any_of(named.cbegin(), named.cend(), [&](const QJsonValue& v) { return valueText(v) == document; });
}

bool noticeReadable(const QString& notice) { return noticeObject(notice).has_value(); }

bool noticeRendered(const QString& notice) { return endsWithWordAndTwo(notice, QStringLiteral("rendered")); }

bool noticeFailed(const QString& notice) { return endsWithWordAndTwo(notice, QStringLiteral("failed")); }

QString noticePreviewImage(const QString& notice)
{
    const QString key = QStringLiteral("previewImage\":\"");
    const qsizetype at = notice.indexOf(QStringLiteral("previewImage"));
    if (at < 0 || notice.mid(at, key.size()) != key)
        return QString();
    const qsizetype start = at + key.size();
    const qsizetype jpg = notice.indexOf(QStringLiteral(".jpg"), start);
    return jpg < 0 ? QString() : notice.mid(start, jpg + 4 - start);
}

QString previewImageFile(const QString& address) { return address.mid(23); }

PrinterSettingsReply readPrinterSettings(const QString& reply)
{
    PrinterSettingsReply settings;
    settings.logoCount = int(flagTrue(reply, QStringLiteral("needBottomLogo")))
        + int(flagTrue(reply, QStringLiteral("needTopLogo")));
    qsizetype horizontalEnd = 0;
    const auto horizontal = valueAfter(reply, QStringLiteral("horizontalOffset"), 18,
                                       QStringLiteral(","), 0, &horizontalEnd);
    settings.horizontalOffsetCm = offsetCm(horizontal);
    if (horizontal)
        settings.verticalOffsetCm = offsetCm(valueAfter(reply, QStringLiteral("verticalOffset"), 16,
                                                        QStringLiteral(",}"), horizontalEnd));
    return settings;
}
