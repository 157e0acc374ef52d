/*
 * Appends texts to one buffer and finds each again from its own end and its predecessor's.
 */
#include "TextTable.h"

bool TextTable::append(QStringView text)
{
    if (size() >= kMaxTexts || characters_.size() + text.size() > kMaxCharacters) return false;
    characters_.append(text);
    ends_.push_back(quint32(characters_.size()));
    return true;
}

qsizetype TextTable::lengthAt(qsizetype index) const
{
    if (index < 0 || index >= size()) return 0;
    // After "ab", "" and "c" the ends are 2, 2, 3, so the lengths are 2, 0, 1.
    return qsizetype(ends_[std::size_t(index)]) - beginAt(index);
}

QString TextTable::at(qsizetype index) const
{
    if (index < 0 || index >= size()) return {};
    return characters_.sliced(beginAt(index), lengthAt(index));
}
