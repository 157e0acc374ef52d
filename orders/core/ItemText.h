#pragma once
// The item text (内件信息) that a parcel prints on its waybill: how it is composed from
// the lines of an order group under the settings page's options, how the filter words
// clean a variant, and how the goods catalogue gives a line its title. One set of rules
// for the merge pass, which describes new rows, and for the goods box's save, which
// describes the listed orders again.
#include <QHash>
#include <QString>
#include <QStringList>

class TDataSet;

// Titles and short names of the goods catalogue rows the goods box lists; the first
// row of each key wins, as a lookup finds it.
struct GoodsNames {
    struct Names {
        QString title;   // 品名
        QString shortName;   // 简称
    };
    QHash<QString, Names> byItemId;   // by zid
    QHash<QString, QString> byTitle;  // 简称 by 品名
};

// Read in place: the data set's current row stays where it is.
GoodsNames readGoodsNames(TDataSet* goods);

struct ItemTextOptions {
    bool name = false;       // 品名
    bool variant = false;    // 规格属性
    bool code = false;       // 商家编码
    bool quantity = false;   // *数量
    bool numbered = false;   // 多项时前面加序号
    bool several = false;    // 多项: the separator below; otherwise a blank
    int separator = 0;       // 0 换行, 1 后面加；, 2 品名加等
    bool useShortNames = false;
    QStringList filterWords; // removed from 规格
};

// The variant text without the filter words. Full-width colons become half-width
// first, so a word is matched against the text as it will be printed.
QString cleanVariant(QString variant, const QStringList& words);

// The line's title from the catalogue: by item id when the line has one, else (short
// names only) by title. With short names the catalogue's 简称; otherwise, when
// `restoreTitles`, the catalogue's own title, undoing a short name given earlier. An
// empty name from the catalogue never replaces the line's title.
QString goodsTitle(const GoodsNames& goods, const ItemTextOptions& options, const QString& itemId, const QString& title,
                   bool restoreTitles);

// One line of a group, in orderno order.
struct ItemLine {
    QString name;
    QString variant;
    QString code;
    QString quantity;
    int orderNo = 0;
    int orderCount = 0;
    bool refunded = false;
};

// How a refunded line counts. The merge pass still describes a single order whose only
// line is refunded; the save leaves every refunded line out, that one too.
enum class RefundedLines { SkippedInParcels, SkippedAlways };

// Builds the text of one group from its lines in turn.
class ItemTextComposer {
public:
    ItemTextComposer(const ItemTextOptions& options, RefundedLines refunded);
    void clear() { text_.clear(); }
    void add(const ItemLine& line);
    // What a row of the group gets: the whole text; with 品名加等 the group's first row
    // (a parcel's head, or an order's first line) gets its own title followed by 等.
    QString textFor(bool firstRow, const QString& firstTitle, int groupRows) const;

private:
    const ItemTextOptions& options_;
    RefundedLines refunded_;
    QString separator_;
    QString text_;
};
