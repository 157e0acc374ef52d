/*
 * Parses a service's answer, in GBK or UTF-8, into JSON and finds members in it by name at any
 * depth. A caller parses first, may gather the documents carried inside string values, and hands
 * the list to the lookups, which share one recursive walk. Text found goes back as GBK, and
 * whatever cannot be parsed or read comes back as an empty optional.
 */
#include "AnswerJson.h"
#include "Gbk.h"
#include "GbkHolds.h"
#include <json/reader.h>
#include <json/writer.h>
#include <memory>

namespace {

// Deep enough for any answer the services write; deeper is refused, not recursed into.
constexpr int depthLimit = 64;

std::optional<Json::Value> parseUtf8(const std::string& text)
{
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    // Set after strictMode, which fills in a stackLimit of its own. Nesting beyond the limit makes
    // the reader throw, and the catch below turns that into no document.
    builder["stackLimit"] = depthLimit;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &root, nullptr)) return std::nullopt;
    } catch (const Json::Exception&) {
        return std::nullopt;
    }
    return root;
}

// Calls visit with the owning object, the name and the value, a member before what lies inside it.
// Array items have no name, so only their members are visited: {"a":[{"b":1}]} gives a, then b
// with the inner object as owner.
template <typename Visit>
void eachMember(const Json::Value& v, const Visit& visit)
{
    if (v.isObject()) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            visit(v, it.name(), *it);
            eachMember(*it, visit);
        }
    } else if (v.isArray()) {
        for (const Json::Value& item : v) eachMember(item, visit);
    }
}

void collectEmbedded(const Json::Value& v, std::vector<Json::Value>& out)
{
    if (v.isString()) {
        const std::string text = v.asString();
        // A strict root is an object or an array, so text without either bracket is not worth
        // parsing. "[1]" is added; "size [1]" fails to parse and is passed over.
        if (text.find_first_of("{[") != std::string::npos)
            if (std::optional<Json::Value> doc = parseUtf8(text)) out.push_back(std::move(*doc));
    } else if (v.isObject() || v.isArray()) {
        for (const Json::Value& item : v) collectEmbedded(item, out);
    }
}

}  // namespace

std::optional<Json::Value> parseAnswer(const QByteArray& gbk)
{
    return parseUtf8(fromGbk(gbk).toStdString());
}

std::optional<Json::Value> parseUtf8Answer(const QByteArray& utf8)
{
    // Broken bytes become U+FFFD, which no value GBK must hold survives.
    return parseUtf8(QString::fromUtf8(utf8).toStdString());
}

// The root itself is not in the list, and the documents found are not searched for further ones:
// one level of embedding is opened.
std::vector<Json::Value> embeddedDocuments(const Json::Value& root)
{
    std::vector<Json::Value> documents;
    collectEmbedded(root, documents);
    return documents;
}

// Occurrences of the key must agree and be strings: "12" twice gives 12, but "12" with "13", or
// with the number 12, gives none.
std::optional<QByteArray> textOf(const std::vector<Json::Value>& documents, const char* key)
{
    std::optional<QString> found;
    bool readable = true;
    for (const Json::Value& doc : documents)
        eachMember(doc, [&](const Json::Value&, const std::string& name, const Json::Value& value) {
            if (name != key) return;
            if (!value.isString()) {
                readable = false;
                return;
            }
            const std::string text = value.asString();
            const QString read = QString::fromUtf8(text.data(), qsizetype(text.size()));
            if (found && *found != read) readable = false;
            found = read;
        });
    // A text GBK cannot hold would be stored as another text.
    if (!found || !readable || !gbkHolds(*found)) return std::nullopt;
    return toGbk(*found);
}

std::optional<QByteArray> textOf(const Json::Value& root, const char* key)
{
    return textOf(std::vector<Json::Value>{root}, key);
}

// Looks at top-level members only, their names in any case. A success member decides alone, and
// only false or the text "false" makes it a refusal; without one, an error member counts unless it
// is null, false or empty text. So {"success":true,"errorMsg":"x"} is not refused, and
// {"errorMsg":"x"} is.
bool refusedBy(const Json::Value& root)
{
    if (!root.isObject()) return false;
    std::optional<bool> success;
    bool error = false;
    for (auto it = root.begin(); it != root.end(); ++it) {
        const QString name = QString::fromStdString(it.name()).toLower();
        const Json::Value& value = *it;
        if (name == QLatin1String("success"))
            success = !(value.isBool() ? !value.asBool()
                                       : value.isString() && QString::fromStdString(value.asString()).trimmed().toLower() == QLatin1String("false"));
        else if (name.contains(QLatin1String("error")))
            error = error || !(value.isNull() || (value.isString() && value.asString().empty()) || (value.isBool() && !value.asBool()));
    }
    return success ? !*success : error;
}

// Only the test trims; a value that passes keeps its surrounding blanks.
std::optional<QByteArray> nonBlank(std::optional<QByteArray> value)
{
    if (value && value->trimmed().isEmpty()) return std::nullopt;
    return value;
}

std::vector<Json::Value> objectsNamed(const std::vector<Json::Value>& documents, const char* key)
{
    std::vector<Json::Value> objects;
    for (const Json::Value& doc : documents)
        eachMember(doc, [&](const Json::Value&, const std::string& name, const Json::Value& value) {
            if (name == key && value.isObject()) objects.push_back(value);
        });
    return objects;
}

// Returns the objects that own the key, whatever its value's type, where objectsNamed returns the
// values themselves.
std::vector<Json::Value> objectsHolding(const std::vector<Json::Value>& documents, const char* key)
{
    std::vector<Json::Value> objects;
    for (const Json::Value& doc : documents)
        eachMember(doc, [&](const Json::Value& owner, const std::string& name, const Json::Value&) {
            if (name == key) objects.push_back(owner);
        });
    return objects;
}

QByteArray membersText(const Json::Value& object)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    QString text = QString::fromStdString(Json::writeString(writer, object));
    if (text.startsWith(QLatin1Char('{')) && text.endsWith(QLatin1Char('}'))) text = text.mid(1, text.size() - 2);
    return toGbk(text);
}
