#pragma once
// Address recognition: turns a pasted recipient text into the editor's recipient,
// sender and region fields. Everything works on GBK bytes, as the seller's tools
// counted them: positions and lengths are bytes, searches keep to character
// starts, removals act on the first occurrence.
//
// The parser knows nothing of the window: it reads and writes AddressFields and
// asks an AddressParserHost for the region table, the province and city lists, the
// name dictionary and message boxes. The editor implements the host with its
// queries; tests and benchmarks use a table in memory.
#include <QByteArray>
#include <QList>
#include <initializer_list>

// The editor fields recognition fills, as GBK bytes.
struct AddressFields {
    QByteArray province;    // ComboBox1
    QByteArray city;        // ComboBox2
    QByteArray district;    // ComboBox3
    QByteArray street;      // Edit11
    QByteArray detail;      // Edit9
    QByteArray name;        // Edit5
    QByteArray mobile;      // Edit13
    QByteArray landline;    // Edit14
    QByteArray senderName;  // ComboBox4
    QByteArray senderPhone; // Edit7
};

class AddressParserHost {
public:
    enum Column { Province, City, District }; // 省份, 城市, 地区 of `code`
    // A condition on one column: equal to value, or (prefix) beginning with it.
    struct Match {
        Column column;
        QByteArray value;
        bool prefix = false;
    };

    virtual ~AddressParserHost() = default;
    // The column `wanted` of the rows of `code` meeting every condition, in the
    // order the table returns them.
    virtual QList<QByteArray> codeRows(Column wanted, std::initializer_list<Match> where) = 0;
    // The provinces' full names (`sheng`), in table order.
    virtual const QList<QByteArray>& provinceNames() = 0;
    // The distinct city names of `code`.
    virtual const QList<QByteArray>& cityNames() = 0;
    // The name dictionary nav.dc up to its first NUL byte; empty when missing.
    virtual QByteArray nameDictionary() = 0;
    // A plain modal message box.
    virtual void showMessage(const QByteArray& text) = 0;
};

// The working text of the paste box cut by the chosen format.
struct PastedText {
    bool hasGoods = false;
    QByteArray goods;     // the goods line, trimmed
    QByteArray recipient; // the recipient text, trimmed
};

// A goods line split at blanks. variant and quantity are only meant when hasVariant.
struct GoodsLine {
    QByteArray name;
    bool hasVariant = false;
    QByteArray variant;  // 规格
    QByteArray quantity;
};

// pasteFormat 4: goods line first; 5: goods line last; any other: no goods line.
PastedText splitPastedText(const QByteArray& boxText, int pasteFormat);
GoodsLine splitGoodsLine(const QByteArray& goods);

class AddressParser {
public:
    // memoText is the paste box's whole text: the retry starts over from it.
    AddressParser(AddressParserHost& host, AddressFields& fields, const QByteArray& memoText);

    // One recognition of a recipient text: preparation, region split (with its
    // retries) and the check of the result against `code`.
    void recognise(const QByteArray& recipientText);

    void radaddr3(const QByteArray& text);
    void addr(const QByteArray& text);
    QByteArray rname(const QByteArray& window);
    void checkRegions();

    int recognitionPass = 0;
    qsizetype provincePos = 0;
    qsizetype phonePos = 0;

private:
    void findProvince(QByteArray& q);
    // Returns the phone run's length as found; sets phonePos.
    qsizetype takePhones(QByteArray& q);
    void splitPhones(const QByteArray& run);
    // The district A begins with when its name holds a keyword before its end; empty otherwise.
    QByteArray districtWithInnerKeyword(const QByteArray& a);
    void completeCity(bool streetTaken);
    void retry();

    AddressParserHost& host_;
    AddressFields& f_;
    QByteArray memo_;
};
