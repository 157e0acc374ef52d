#pragma once
// The texts of a workbook, kept end to end in one buffer and found by where each ends:
// an empty text costs the four bytes of its end rather than a string of its own. The
// table refuses to grow past what a shop's workbook holds, so that a small file of
// millions of tiny records cannot fill the memory.
#include <QString>
#include <vector>

class TextTable {
public:
    // A year of a large shop's orders, a few hundred thousand rows of some ten distinct
    // texts of a few dozen characters each, stays well below both; at the limits the
    // table holds about 160 MB.
    static constexpr qsizetype kMaxTexts = 8'000'000;
    static constexpr qsizetype kMaxCharacters = 64'000'000;

    // False, and nothing kept, when the text would pass either limit.
    bool append(QStringView text);
    qsizetype size() const { return qsizetype(ends_.size()); }
    // "" and 0 for an index outside the table.
    QString at(qsizetype index) const;
    qsizetype lengthAt(qsizetype index) const;

private:
    qsizetype beginAt(qsizetype index) const { return index == 0 ? 0 : qsizetype(ends_[std::size_t(index - 1)]); }

    QString characters_;
    std::vector<quint32> ends_;
};
