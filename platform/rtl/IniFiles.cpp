#include "IniFiles.h"

#include "Classes.h"
#include "Gbk.h"
#include "GbkBytes.h"
#include "SysUtils.h"

#include <QFile>
#include <QList>

#include <utility>

namespace {

const QByteArray kLineEnd = "\r\n";

QList<QByteArray> splitLines(const QByteArray& content)
{
    QList<QByteArray> lines = content.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast(); // after the last line end
    for (QByteArray& line : lines)
        if (line.endsWith('\r')) line.chop(1);
    return lines;
}

bool sameName(const QByteArray& gbkName, const QString& name)
{
    return fromGbkKeepingAll(gbkName).compare(name, Qt::CaseInsensitive) == 0;
}

// The section's name when the line is a section line: everything between the
// "[" and the line's last "]", as it was written, so that names holding brackets
// or beginning or ending with blanks (template names) come back whole.
bool sectionLine(const QByteArray& line, QByteArray& name)
{
    const QByteArray t = gbk::trim(line);
    if (!t.startsWith('[')) return false;
    qsizetype close = 0;
    for (qsizetype i = 2; i <= t.size(); i += gbk::charLength(t, i - 1))
        if (t[i - 1] == ']') close = i;
    name = close > 0 ? gbk::cut(t, 2, close - 2) : gbk::trim(gbk::from(t, 2));
    return true;
}

// Key and value when the line is a key line (comments begin with ";").
bool keyLine(const QByteArray& line, QByteArray& key, QByteArray& value)
{
    const QByteArray t = gbk::trim(line);
    const qsizetype eq = t.indexOf('='); // "=" is never the second byte of a GBK character
    if (eq < 0 || t.startsWith(';')) return false;
    key = gbk::trim(t.left(eq));
    value = gbk::trim(t.mid(eq + 1));
    return true;
}

// Where a key stands in a file: the indexes of its section line and of its key
// line (-1 when missing), the index of the section's last non-empty line, and
// the key line's key and value.
struct Place {
    qsizetype section = -1;
    qsizetype key = -1;
    qsizetype lastLine = -1;
    QByteArray keyText;
    QByteArray value;
};

Place locate(const QList<QByteArray>& lines, const QString& section, const QString& ident)
{
    Place place;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray name;
        if (sectionLine(lines[i], name)) {
            if (place.section >= 0) break; // the section has ended
            if (sameName(name, section)) place.section = place.lastLine = i;
            continue;
        }
        if (place.section < 0) continue;
        if (!gbk::trim(lines[i]).isEmpty()) place.lastLine = i;
        if (keyLine(lines[i], place.keyText, place.value) && sameName(place.keyText, ident)) {
            place.key = i;
            break;
        }
    }
    return place;
}

QByteArray readFile(const QString& fileName, bool forWrite)
{
    QFile file(fileName);
    if (!file.exists()) return {};
    if (!file.open(QIODevice::ReadOnly)) {
        // Rewriting a file we cannot read would throw its other keys away.
        if (forWrite) throw Exception(QStringLiteral("Cannot read the settings file %1: %2").arg(fileName, file.errorString()));
        return {};
    }
    return file.readAll();
}

void setValue(QList<QByteArray>& lines, const QString& section, const QString& ident, const QString& value)
{
    const Place place = locate(lines, section, ident);
    if (place.key >= 0) {
        // The key keeps its spelling; only the value changes.
        lines[place.key] = place.keyText + '=' + toGbkKeepingAll(value);
    } else {
        const QByteArray line = toGbkKeepingAll(ident) + '=' + toGbkKeepingAll(value);
        if (place.section >= 0) {
            lines.insert(place.lastLine + 1, line);
        } else {
            lines.append('[' + toGbkKeepingAll(section) + ']');
            lines.append(line);
        }
    }
}

void writeFile(const QString& fileName, const QList<QByteArray>& lines)
{
    TMemoryStream content;
    for (const QByteArray& line : lines) content.Write(line + kLineEnd);
    content.SaveToFile(fileName);
}

} // namespace

TIniFile::~TIniFile()
{
    if (!pending_.empty()) RunHandler([this] { UpdateFile(); });
}

QString TIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default) const
{
    for (auto change = pending_.rbegin(); change != pending_.rend(); ++change)
        if (change->section.compare(Section, Qt::CaseInsensitive) == 0 && change->ident.compare(Ident, Qt::CaseInsensitive) == 0)
            return change->value;
    const QList<QByteArray> lines = splitLines(readFile(fileName_, false));
    const Place place = locate(lines, Section, Ident);
    return place.key < 0 ? Default : fromGbkKeepingAll(place.value);
}

int TIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) const
{
    bool ok = false;
    const int value = ReadString(Section, Ident, QString()).toInt(&ok);
    return ok ? value : Default;
}

QStringList TIniFile::ReadSection(const QString& Section) const
{
    QStringList keys;
    bool inside = false;
    for (const QByteArray& line : splitLines(readFile(fileName_, false))) {
        QByteArray name, key, value;
        if (sectionLine(line, name)) {
            if (inside) break;   // only the first section of the name counts, as for a key
            inside = sameName(name, Section);
        } else if (inside && keyLine(line, key, value) && !keys.contains(fromGbkKeepingAll(key), Qt::CaseInsensitive)) {
            keys << fromGbkKeepingAll(key);
        }
    }
    for (const Change& change : pending_)
        if (change.section.compare(Section, Qt::CaseInsensitive) == 0 && !keys.contains(change.ident, Qt::CaseInsensitive))
            keys << change.ident;
    return keys;
}

void TIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
    pending_.push_back({Section, Ident, Value});
}

void TIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value)
{
    WriteString(Section, Ident, QString::number(Value));
}

void TIniFile::UpdateFile()
{
    if (pending_.empty()) return;
    // Taken first: values that could not be written are reported once, not again
    // when the object goes.
    const std::vector<Change> changes = std::exchange(pending_, {});
    QList<QByteArray> lines = splitLines(readFile(fileName_, true));
    for (const Change& change : changes) setValue(lines, change.section, change.ident, change.value);
    writeFile(fileName_, lines);
}
