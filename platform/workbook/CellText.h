#pragma once
// What an exported cell holds, for every writer of sheets and CSV files: a spreadsheet
// shows each text as the text it is (it never runs one as a formula, nor drops a code's
// leading zeros or the digits of a long number past the fifteenth), no value passes what
// one cell holds, and the rows whose values could not be written as they stand are
// gathered to be named to the seller. Buyers' and shops' texts reach these cells as
// they were typed, so none of them can be trusted to be harmless.
#include <QString>
#include <QStringList>

// The characters one cell holds, in a workbook and in what a spreadsheet program reads
// into one cell of an HTML table or a CSV file.
constexpr qsizetype kCellCharacters = 32767;

// `value` cut to kCellCharacters (never between the halves of a surrogate pair); `cut`
// is set when it was cut.
QString cellText(const QString& value, bool* cut);

// True when a spreadsheet would take the text, typed or opened as it stands, for
// something else: input that starts a formula (= + - @, a leading tab or line end), or
// a number it would show otherwise: without leading zeros, digits past the fifteenth or
// a fraction's last zeros, or an exponent ("1e5") written out.
bool readAsOtherThanText(const QString& value);

// How a CSV field is written: a number as it stands; a text guarded by an apostrophe
// when readAsOtherThanText; a code (order and waybill numbers of the carriers' import)
// always, as the carriers expect it.
enum class CsvCell { Number, Text, Code };
// The field, cut to a cell, guarded as `kind` says, and quoted (RFC 4180) when it holds
// a comma, a quote or a line end; `cut` as cellText.
QString csvField(const QString& value, CsvCell kind, bool* cut);

// The rows of one export whose values could not be written as they stand, named by the
// caller's label (the order number); handed back by the writing and told to the seller
// at the end.
class CellChanges {
public:
    // `rows` names what a row is in the message ("订单", "商品").
    explicit CellChanges(QString rows = QStringLiteral("订单")) : rows_(std::move(rows)) {}

    void cut(const QString& row) { add(cut_, row); }
    // A character the file's encoding lacks was written as "?".
    void replaced(const QString& row) { add(replaced_, row); }
    void add(const CellChanges& other);

    QStringList cutRows() const { return cut_; }
    QStringList replacedRows() const { return replaced_; }
    bool isEmpty() const { return cut_.isEmpty() && replaced_.isEmpty(); }
    // The lines for the export's closing message, empty when nothing changed.
    QString note() const;

private:
    static void add(QStringList& rows, const QString& row);
    QString rows_;
    QStringList cut_;
    QStringList replaced_;
};
