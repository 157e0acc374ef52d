#pragma once
// One row of a client-side data set, held as a single block of memory: a cell
// count, one word per cell (kind and end offset) and the cells' bytes. A large
// row set (100,000 rows of 80 columns) then costs one allocation per row and
// about the size of its data. A row never changes once built, so copies share
// its block: a list and the memory table filled from it hold the rows once.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class CellKind : uint8_t { Null, Integer, Float, Text };

class Row {
public:
    Row() = default;

    bool isValid() const { return bool(data_); }
    int cellCount() const;
    CellKind kind(int cell) const;
    bool isNull(int cell) const { return kind(cell) == CellKind::Null; }
    qint64 integer(int cell) const;   // only for Integer cells
    double real(int cell) const;      // only for Float cells
    QByteArrayView text(int cell) const;  // UTF-8; only for Text cells

private:
    friend class RowBuilder;
    const uint32_t* words() const { return reinterpret_cast<const uint32_t*>(data_.get()); }
    uint32_t begin(int cell) const;
    uint32_t end(int cell) const;

    std::shared_ptr<const char[]> data_;
};

// Builds rows cell by cell; keep one builder and reuse it, so that building a
// row allocates nothing but the row itself.
class RowBuilder {
public:
    void start(int cellCount);
    void addNull();
    void addInteger(qint64 value);
    void addFloat(double value);
    void addText(const char* utf8, size_t size);
    void addText(const QString& text);
    void addCell(const Row& from, int cell);   // copies the cell as it is
    Row finish();

private:
    void close(CellKind kind);
    std::vector<uint32_t> words_;
    std::string payload_;
};
