#include "Classes.h"

#include "SysUtils.h"

#include <QSaveFile>

void TStringList::checkIndex(int index, int count) const
{
    if (index < 0 || index >= count)
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
}

const QString& TStringList::Strings(int index) const
{
    checkIndex(index, Count());
    return items_[index];
}

QString& TStringList::operator[](int index)
{
    checkIndex(index, Count());
    return items_[index];
}

int TStringList::Add(const QString& s)
{
    items_.append(s);
    return Count() - 1;
}

void TStringList::Insert(int index, const QString& s)
{
    checkIndex(index, Count() + 1);
    items_.insert(index, s);
}

void TStringList::Delete(int index)
{
    checkIndex(index, Count());
    items_.removeAt(index);
}

int TStringList::IndexOf(const QString& s) const
{
    for (int i = 0; i < Count(); ++i)
        if (items_[i].compare(s, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString TStringList::Text() const
{
    QString text;
    for (const QString& s : items_) text += s + QStringLiteral("\r\n");
    return text;
}

void TStringList::SetText(const QString& text)
{
    items_ = text.split(u'\n');
    // A line end after the last line starts no further line.
    if (items_.last().isEmpty()) items_.removeLast();
    for (QString& s : items_)
        if (s.endsWith(u'\r')) s.chop(1);
}

void TMemoryStream::SaveToFile(const QString& fileName) const
{
    QSaveFile file(fileName); // a temporary file beside the target, synced and renamed by commit
    bool ok = file.open(QIODevice::WriteOnly) && file.write(Bytes()) == Size();
    // commit() does not check the final flush of its buffer, so a disk that fills up
    // there would still replace the old file with a cut one: flush first and check.
    ok = ok && file.flush();
    if (!ok) file.cancelWriting();
    if (!file.commit())
        throw Exception(QStringLiteral("Cannot write the file %1: %2").arg(fileName, file.errorString()));
}
