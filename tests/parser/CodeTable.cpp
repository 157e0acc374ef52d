/*
 * Turns each line of the region table into a row of three GBK values when constructed, and files
 * its row number in two indexes, a hash by province and a list sorted by city. A lookup takes
 * candidates from one index where a condition allows it, tests them against the whole condition
 * list and returns the wanted column in table order. The indexes hold positions in rows_, so the
 * rows must keep their order once they are filed.
 */
#include "CodeTable.h"

#include "Gbk.h"

#include <QFile>
#include <algorithm>

namespace {

// A file that cannot be opened gives an empty list, the same as one holding only its header.
// Trimming takes off the \r that a CRLF file keeps after the split at \n.
QStringList csvLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    if (!lines.isEmpty()) lines.removeFirst(); // the header
    for (QString& line : lines) line = line.trimmed();
    return lines;
}

} // namespace

CodeTable::CodeTable(const QString& dataDir)
{
    QStringList cityTexts;
    for (const QString& line : csvLines(dataDir + "/code.csv")) {
        const QStringList cells = line.split(',');
        if (cells.size() < 3) continue;
        Row row{{toGbk(cells[0]), toGbk(cells[1]), toGbk(cells[2])}};
        const int index = int(rows_.size());
        byProvince_[row.column[Province]].append(index);
        byCity_.emplace_back(row.column[City], index);
        if (!cityTexts.contains(cells[1])) cityTexts.append(cells[1]);
        rows_.push_back(row);
    }
    // Byte order of the GBK city, the same order the binary search in codeRows relies on.
    std::stable_sort(byCity_.begin(), byCity_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // "group by 城市" hands the cities back in the database's text order.
    std::sort(cityTexts.begin(), cityTexts.end(),
              [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
    for (const QString& city : cityTexts) cities_.append(toGbk(city));
    for (const QString& line : csvLines(dataDir + "/sheng.csv")) provinces_.append(toGbk(line));

    QFile nav(dataDir + "/nav.dc");
    if (nav.open(QIODevice::ReadOnly)) dictionary = nav.readAll();
}

QList<QByteArray> CodeTable::codeRows(Column wanted, std::initializer_list<Match> where)
{
    auto meets = [&where](const Row& row) {
        for (const Match& m : where) {
            const QByteArray& value = row.column[m.column];
            if (m.prefix ? !value.startsWith(m.value) : value != m.value) return false;
        }
        return true;
    };
    // Candidates from an index where a condition allows one, else the whole table.
    QList<int> candidates;
    bool indexed = false;
    for (const Match& m : where) {
        if (m.column == Province && !m.prefix) {
            candidates = byProvince_.value(m.value);
            indexed = true;
            break;
        }
        // Serves exact conditions too: names sharing a prefix stand together in the sorted list.
        // An exact 南京 would also collect 南京市 here, which meets() then drops.
        if (m.column == City) {
            auto it = std::lower_bound(byCity_.begin(), byCity_.end(), m.value,
                                       [](const auto& entry, const QByteArray& v) { return entry.first < v; });
            for (; it != byCity_.end() && it->first.startsWith(m.value); ++it) candidates.append(it->second);
            // The index yields city order; sorting the row numbers restores the table order a full
            // scan would give.
            std::sort(candidates.begin(), candidates.end());
            indexed = true;
            break;
        }
    }
    if (!indexed)
        for (int i = 0; i < int(rows_.size()); ++i) candidates.append(i);

    QList<QByteArray> out;
    for (int i : candidates)
        if (meets(rows_[i])) out.append(rows_[i].column[wanted]);
    return out;
}

void CodeTable::showMessage(const QByteArray& text) { messages.append(fromGbk(text)); }
