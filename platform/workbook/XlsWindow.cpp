/*
 * Finds which sheet an .xls was saved with as active, straight from the file's bytes. CompoundFile
 * reads the allocation table, follows the directory's sector chain to the workbook stream and
 * joins that stream's sectors; xlsActiveSheet then steps through the stream's records up to the
 * end of the globals. Reads outside the data give nullopt or an empty view, and sector chains are
 * bounded, so a broken file ends a walk early.
 */
#include "XlsWindow.h"

#include <QString>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kMaxRegular = 0xFFFFFFFA;   // higher sector numbers are markers

// Little-endian numbers at a byte offset; nullopt past the end.
class Bytes {
public:
    explicit Bytes(QByteArrayView data) : data_(data) {}
    qsizetype size() const { return data_.size(); }
    std::optional<quint32> u32(qsizetype at) const
    {
        if (at < 0 || at + 4 > data_.size()) return std::nullopt;
        quint32 v = 0;
        // Highest byte first: 01 02 00 00 gives 0x0201.
        for (int i = 3; i >= 0; --i) v = (v << 8) | quint8(data_[at + i]);
        return v;
    }
    std::optional<quint16> u16(qsizetype at) const
    {
        if (at < 0 || at + 2 > data_.size()) return std::nullopt;
        return quint16(quint8(data_[at]) | (quint8(data_[at + 1]) << 8));
    }
    QByteArrayView mid(qsizetype at, qsizetype n) const
    {
        if (at < 0 || at >= data_.size()) return {};
        // Cut at the end of the data, so a last sector that is incomplete gives the bytes it has.
        return data_.sliced(at, std::min(n, data_.size() - at));
    }

private:
    QByteArrayView data_;
};

class CompoundFile {
public:
    explicit CompoundFile(const QByteArray& file) : file_(file) {}

    // The content of the stream named one of `names`; empty when there is none.
    QByteArray stream(std::initializer_list<const char16_t*> names)
    {
        static const QByteArray magic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        if (!file_.startsWith(magic)) return {};
        // The header holds sector sizes as powers of two: 9 means 512 bytes and 12 means 4096.
        // Other values are turned away before they are used as shifts.
        const auto shift = Bytes(file_).u16(30), miniShift = Bytes(file_).u16(32);
        if (!shift || (*shift != 9 && *shift != 12) || !miniShift || *miniShift > *shift) return {};
        sectorSize_ = qsizetype(1) << *shift;
        miniSectorSize_ = qsizetype(1) << *miniShift;
        // Has to come before the first chain(), which looks up each next sector in fat_.
        readFat();

        const QByteArray directory = chain(fat_, Bytes(file_).u32(48).value_or(kEndOfChain));
        const Bytes entries(directory);
        QByteArray ministream;
        for (qsizetype at = 0; at + 128 <= directory.size(); at += 128) {
            // The loop condition guarantees a full 128-byte entry, so these reads cannot come back
            // empty.
            const quint16 nameBytes = *entries.u16(at + 64);
            const int type = quint8(directory[at + 66]);
            const quint32 start = *entries.u32(at + 116);
            const quint32 size = *entries.u32(at + 120);
            if (type == 5 && at == 0) {   // the root: the small streams live in its stream
                // The root is the first entry, so the container is ready before a later entry
                // needs it.
                ministream = chain(fat_, start);
                continue;
            }
            if (type != 2 || nameBytes < 2 || nameBytes > 64) continue;
            // The byte count includes the closing zero: "Workbook" takes 18 bytes, and 18 / 2 - 1
            // gives 8 characters.
            const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(directory.constData() + at),
                                                    nameBytes / 2 - 1);
            if (std::none_of(names.begin(), names.end(), [&](const char16_t* n) {
                    return name.compare(QString::fromUtf16(n), Qt::CaseInsensitive) == 0;
                }))
                continue;
            const quint32 cutoff = Bytes(file_).u32(56).value_or(4096);
            QByteArray content;
            // Streams below the cutoff lie in small sectors inside the root's stream, chained by a
            // table of their own; larger ones use the file's sectors and fat_.
            if (size < cutoff) {
                std::vector<quint32> miniFat;
                const QByteArray table = chain(fat_, Bytes(file_).u32(60).value_or(kEndOfChain));
                for (qsizetype i = 0; i + 4 <= table.size(); i += 4) miniFat.push_back(*Bytes(table).u32(i));
                content = chain(miniFat, start, &ministream, size);
            } else {
                content = chain(fat_, start, nullptr, size);
            }
            // Chains add whole sectors: 5000 bytes in 512-byte sectors arrive as 5120 and are cut
            // back here.
            return content.left(size);
        }
        return {};
    }

private:
    // The sector numbers of the allocation table: 109 in the header, the rest in a
    // chain of further sectors, each ending with the number of the next.
    void readFat()
    {
        const Bytes b(file_);
        std::vector<quint32> tableSectors;
        for (int i = 0; i < 109; ++i) tableSectors.push_back(b.u32(76 + 4 * i).value_or(kEndOfChain));
        quint32 next = b.u32(68).value_or(kEndOfChain);
        // With 512-byte sectors, 127 table numbers and then the link to the next sector.
        const qsizetype perSector = sectorSize_ / 4 - 1;
        // The hop limit ends a chain that links back to itself.
        for (qsizetype hops = 0; next <= kMaxRegular && hops < sectorCount(); ++hops) {
            const qsizetype at = offsetOf(next);
            for (qsizetype i = 0; i < perSector; ++i) tableSectors.push_back(b.u32(at + 4 * i).value_or(kEndOfChain));
            next = b.u32(at + 4 * perSector).value_or(kEndOfChain);
        }
        // Entries past the file's last sector could name nothing.
        for (quint32 s : tableSectors) {
            // This also bounds the table's size when a file names the same table sector again and
            // again.
            if (qsizetype(fat_.size()) >= sectorCount()) break;
            if (s > kMaxRegular) continue;
            const qsizetype at = offsetOf(s);
            for (qsizetype i = 0; i < sectorSize_ / 4; ++i) {
                const auto v = b.u32(at + 4 * i);
                if (!v) break;
                fat_.push_back(*v);
            }
        }
    }

    qsizetype sectorCount() const { return file_.size() / sectorSize_; }
    // The header fills the space of one sector, so sector 0 starts at byte 512 or 4096.
    qsizetype offsetOf(quint32 sector) const { return (qsizetype(sector) + 1) * sectorSize_; }

    // The sectors of a chain joined, from the file or (with `mini`) from the small
    // streams' container, up to `wanted` bytes; a loop or a number out of range ends it.
    QByteArray chain(const std::vector<quint32>& table, quint32 start, const QByteArray* mini = nullptr,
                     qsizetype wanted = -1) const
    {
        QByteArray out;
        const qsizetype unit = mini ? miniSectorSize_ : sectorSize_;
        const qsizetype limit = qsizetype(table.size());
        if (wanted < 0 || wanted > file_.size()) wanted = file_.size();
        quint32 s = start;
        // The test against `limit` comes before table[s] is read; no chain without a loop has more
        // hops than the table has entries.
        for (qsizetype hops = 0; s <= kMaxRegular && qsizetype(s) < limit && hops < limit && out.size() < wanted;
             ++hops) {
            // The small streams' container has no header, so its sector 0 starts at offset 0.
            out += mini ? Bytes(*mini).mid(qsizetype(s) * unit, unit) : Bytes(file_).mid(offsetOf(s), unit);
            s = table[s];
        }
        return out;
    }

    const QByteArray& file_;
    qsizetype sectorSize_ = 512;
    qsizetype miniSectorSize_ = 64;
    std::vector<quint32> fat_;
};

constexpr quint16 kBof = 0x0809, kEof = 0x000A, kWindow1 = 0x003D;

} // namespace

int xlsActiveSheet(const QByteArray& file)
{
    // The stream is named "Workbook" or, in older files, "Book"; without either the result is
    // empty and the check below gives -1.
    const QByteArray stream = CompoundFile(file).stream({u"Workbook", u"Book"});
    const Bytes b(stream);
    // The globals: from the first record, a BOF, to its EOF.
    if (b.u16(0) != kBof) return -1;
    std::optional<int> selected;
    // Each record is a type and a length of two bytes each, then its data. A step is at least 4
    // bytes, so the walk ends even on zero lengths.
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const quint16 type = *b.u16(at), length = *b.u16(at + 2);
        if (type == kEof) break;
        if (type == kWindow1 && !selected) {
            // The active tab is the two bytes at offset 10 of the record's data, hence the length
            // of at least 12: a shorter record would lend bytes from its neighbour. The first
            // record that gives a tab decides.
            const auto tab = b.u16(at + 4 + 10);
            if (tab && length >= 12) selected = *tab;
        }
        at += 4 + length;
    }
    // The index is not checked against the number of sheets; the callers turn -1 into 0 and fall
    // back to the first sheet when it is out of range.
    return selected ? *selected : -1;
}
