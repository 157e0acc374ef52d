/*
 * Packs the cells of a row into one block and reads them back. RowBuilder gathers the payload and
 * one word per cell, from start() through the add calls, and finish() copies both behind the cell
 * count. A cell stores only where it ends; its beginning is the end of the one before. start()
 * must come before each row, since finish() leaves the gathered cells in place.
 */
#include "Row.h"
#include "RowBlocks.h"
#include <cstring>

namespace {
constexpr int kKindShift = 30;
// The four kinds fit the top two bits; the lower 30 hold the end offset, so a block must stay
// below 1 GiB.
constexpr uint32_t kOffsetMask = (1u << kKindShift) - 1;

// Whole numbers take the fewest bytes that hold them; the cell's size says which.
int integerWidth(qint64 v)
{
    // Zero takes no bytes at all, and integer() returns 0 for an empty cell. 200 exceeds INT8_MAX
    // and takes two.
    if (v == 0) return 0;
    if (v >= INT8_MIN && v <= INT8_MAX) return 1;
    if (v >= INT16_MIN && v <= INT16_MAX) return 2;
    if (v >= INT32_MIN && v <= INT32_MAX) return 4;
    return 8;
}
}

int Row::cellCount() const { return data_ ? int(words()[0]) : 0; }

uint32_t Row::end(int cell) const { return words()[1 + cell] & kOffsetMask; }

uint32_t Row::begin(int cell) const
{
    // The first cell starts right after the header: with 3 cells, at 4 * (1 + 3) = 16.
    return cell == 0 ? uint32_t(sizeof(uint32_t) * (1 + words()[0])) : end(cell - 1);
}

CellKind Row::kind(int cell) const { return CellKind(words()[1 + cell] >> kKindShift); }

qint64 Row::integer(int cell) const
{
    // Cells are packed without padding, so a value may lie unaligned and is copied out rather than
    // read through a cast pointer.
    const char* p = data_.get() + begin(cell);
    switch (end(cell) - begin(cell)) {
    case 1: { int8_t v; std::memcpy(&v, p, 1); return v; }
    case 2: { int16_t v; std::memcpy(&v, p, 2); return v; }
    case 4: { int32_t v; std::memcpy(&v, p, 4); return v; }
    case 8: { int64_t v; std::memcpy(&v, p, 8); return v; }
    default: return 0;
    }
}

double Row::real(int cell) const
{
    double v;
    std::memcpy(&v, data_.get() + begin(cell), sizeof v);
    return v;
}

QByteArrayView Row::text(int cell) const
{
    const uint32_t b = begin(cell);
    return QByteArrayView(data_.get() + b, qsizetype(end(cell) - b));
}

void RowBuilder::start(int cellCount)
{
    words_.clear();
    words_.reserve(size_t(cellCount));
    payload_.clear();
}

void RowBuilder::close(CellKind kind)
{
    // The offset counts from the start of the payload until finish() adds the header's size.
    words_.push_back((uint32_t(kind) << kKindShift) | uint32_t(payload_.size()));
}

void RowBuilder::addNull() { close(CellKind::Null); }

void RowBuilder::addInteger(qint64 value)
{
    const int width = integerWidth(value);
    switch (width) {
    case 1: { int8_t v = int8_t(value); payload_.append(reinterpret_cast<const char*>(&v), 1); break; }
    case 2: { int16_t v = int16_t(value); payload_.append(reinterpret_cast<const char*>(&v), 2); break; }
    case 4: { int32_t v = int32_t(value); payload_.append(reinterpret_cast<const char*>(&v), 4); break; }
    case 8: payload_.append(reinterpret_cast<const char*>(&value), 8); break;
    default: break;
    }
    close(CellKind::Integer);
}

void RowBuilder::addFloat(double value)
{
    payload_.append(reinterpret_cast<const char*>(&value), sizeof value);
    close(CellKind::Float);
}

void RowBuilder::addText(const char* utf8, size_t size)
{
    payload_.append(utf8, size);
    close(CellKind::Text);
}

void RowBuilder::addText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    addText(utf8.constData(), size_t(utf8.size()));
}

void RowBuilder::addCell(const Row& from, int cell)
{
    const uint32_t b = from.begin(cell);
    payload_.append(from.data_.get() + b, from.end(cell) - b);
    close(from.kind(cell));
}

Row RowBuilder::finish()
{
    const uint32_t head = uint32_t(sizeof(uint32_t) * (1 + words_.size()));
    const size_t size = head + payload_.size();
    std::shared_ptr<char[]> block = carveBulkRow(size);
    if (!block) block = std::make_shared_for_overwrite<char[]>(size);
    uint32_t* w = reinterpret_cast<uint32_t*>(block.get());
    w[0] = uint32_t(words_.size());
    // Adding to the whole word leaves the kind bits alone while the offset fits its 30 bits. For
    // the cells 5 and "ab", head is 12 and the ends 1 and 3 become 13 and 15.
    for (size_t i = 0; i < words_.size(); ++i) w[1 + i] = words_[i] + head;  // offsets become block offsets
    std::memcpy(block.get() + head, payload_.data(), payload_.size());
    Row row;
    row.data_ = std::move(block);
    return row;
}
