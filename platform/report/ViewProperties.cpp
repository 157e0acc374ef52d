/*
 * Provides the table of a view's editable properties: a label, the view kinds it applies to, a
 * getter that gives the value as text and a setter that takes text back. The helper functions
 * build setters around a pointer to a ReportView member, so one check serves several fields. Such
 * a setter returns false and leaves the field as it was when it refuses the text. Getters and
 * setters share the word lists, so what is shown can be entered again.
 */
#include "ViewProperties.h"
#include "BarCode.h"
#include "JsonFile.h"
#include <cmath>

namespace {
// Three decimals show every micrometre: 1234 becomes "1.234".
QString mm(int um) { return QString::number(um / 1000.0, 'f', 3); }

// A length in millimetres within [min, max], as micrometres.
std::function<bool(ReportView&, const QString&)> length(int ReportView::*field, double min, double max)
{
    // The member pointer and limits are captured by value, so the setter can outlive this call.
    return [=](ReportView& v, const QString& text) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok || value < min || value > max) return false;
        // Rounded, not cut off, since many decimals have no exact double and could lose a
        // micrometre: 12.3456 mm is stored as 12346. The largest limit used, 10000 mm, gives
        // 10,000,000, which fits an int.
        v.*field = int(std::lround(value * 1000));
        return true;
    };
}

std::function<bool(ReportView&, const QString&)> whole(int ReportView::*field, int min, int max)
{
    return [=](ReportView& v, const QString& text) {
        bool ok = false;
        // toInt refuses fractions such as "1.5" and numbers beyond int, so nothing is rounded
        // silently.
        const int value = text.toInt(&ok);
        if (!ok || value < min || value > max) return false;
        v.*field = value;
        return true;
    };
}

// The word for false comes first, because getters index this list with a bool.
const QStringList YesNo = {QStringLiteral("否"), QStringLiteral("是")};

std::function<bool(ReportView&, const QString&)> yesNo(bool ReportView::*field)
{
    return [=](ReportView& v, const QString& text) {
        // Any other word is refused instead of being taken as false.
        if (!YesNo.contains(text)) return false;
        v.*field = text == YesNo[1];
        return true;
    };
}

// A colour by #rrggbb or its name; empty only where `noneAllowed` (no fill).
std::function<bool(ReportView&, const QString&)> colour(QColor ReportView::*field, bool noneAllowed)
{
    return [=](ReportView& v, const QString& text) {
        // Where no colour is not allowed, an empty text goes on to fromString, gives an invalid
        // colour and is refused.
        if (text.isEmpty() && noneAllowed) {
            v.*field = QColor();
            return true;
        }
        const QColor c = QColor::fromString(text);
        if (!c.isValid()) return false;
        v.*field = c;
        return true;
    };
}

template <typename E>
std::function<bool(ReportView&, const QString&)> choice(E ReportView::*field, const QStringList& words)
{
    return [=](ReportView& v, const QString& text) {
        if (!words.contains(text)) return false;
        // The word's position is the enum value, so `words` must follow the enum's order: "右" at 2
        // becomes HAlign::Right.
        v.*field = E(words.indexOf(text));
        return true;
    };
}

// In the order of HAlign and VAlign, as both the getters and choice() rely on it.
const QStringList HAligns = {QStringLiteral("左"), QStringLiteral("中"), QStringLiteral("右")};
const QStringList VAligns = {QStringLiteral("上"), QStringLiteral("中"), QStringLiteral("下")};
// The frame's sides in the order of their Frame* bits.
const QString Sides = QStringLiteral("左上右下");

QString framesText(int frames)
{
    QString text;
    // Sides come out in bit order whatever order they were typed in: 0x5 gives "左右".
    for (int i = 0; i < Sides.size(); ++i)
        if (frames & (1 << i)) text += Sides[i];
    return text;
}

bool setFrames(ReportView& v, const QString& text)
{
    // Collected apart from the view, so a wrong character halfway through leaves its frames
    // untouched. An empty text clears them all, repeats do no harm, and "下左" gives 0x8 | 0x1 =
    // 0x9, which is shown again as "左下".
    int frames = 0;
    for (const QChar c : text) {
        if (Sides.indexOf(c) < 0) return false;
        frames |= 1 << Sides.indexOf(c);
    }
    v.frames = frames;
    return true;
}
}

const std::vector<ViewProperty>& viewProperties()
{
    // Built once, on the first call, and the same table is returned from then on. choice() copies
    // its word list at that moment, so the first call must come after this file's globals are
    // initialised.
    static const std::vector<ViewProperty> properties = {
        {"名称", AllKinds, [](const ReportView& v) { return v.name; },
         [](ReportView& v, const QString& t) { v.name = t; return !t.isEmpty(); }},
        {"左（毫米）", AllKinds, [](const ReportView& v) { return mm(v.left); }, length(&ReportView::left, -10000, 10000)},
        {"上（毫米）", AllKinds, [](const ReportView& v) { return mm(v.top); }, length(&ReportView::top, -10000, 10000)},
        {"宽（毫米）", AllKinds, [](const ReportView& v) { return mm(v.width); }, length(&ReportView::width, 0, 10000)},
        {"高（毫米）", AllKinds, [](const ReportView& v) { return mm(v.height); }, length(&ReportView::height, 0, 10000)},
        {"内容", MemoKind | PictureKind | BarCodeKind, [](const ReportView& v) { return v.text; }, [](ReportView& v, const QString& t) { v.text = t; return true; },
         true},
        {"字体", MemoKind | BarCodeKind, [](const ReportView& v) { return v.fontName; },
         [](ReportView& v, const QString& t) { v.fontName = t; return !t.isEmpty(); }},
        {"字号", MemoKind | BarCodeKind, [](const ReportView& v) { return QString::number(v.fontSize); },
         [](ReportView& v, const QString& t) {
             bool ok = false;
             const double size = t.toDouble(&ok);
             // The same limits, 1 to 500 points, as viewFrom applies when a template is loaded.
             if (!ok || size < 1 || size > 500) return false;
             v.fontSize = size;
             return true;
         }},
        {"粗体", MemoKind | BarCodeKind, [](const ReportView& v) { return YesNo[v.bold]; }, yesNo(&ReportView::bold)},
        {"字色", MemoKind | BarCodeKind, [](const ReportView& v) { return colourText(v.fontColor); }, colour(&ReportView::fontColor, false)},
        {"字宽（磅）", MemoKind | BarCodeKind, [](const ReportView& v) { return QString::number(v.fontWidth); },
         whole(&ReportView::fontWidth, 0, 500)},
        {"行距（0.1毫米）", MemoKind, [](const ReportView& v) { return QString::number(v.lineSpacing); },
         whole(&ReportView::lineSpacing, -100, 1000)},
        {"水平对齐", MemoKind, [](const ReportView& v) { return HAligns[int(v.hAlign)]; }, choice(&ReportView::hAlign, HAligns)},
        {"垂直对齐", MemoKind, [](const ReportView& v) { return VAligns[int(v.vAlign)]; }, choice(&ReportView::vAlign, VAligns)},
        {"自动换行", MemoKind, [](const ReportView& v) { return YesNo[v.wordWrap]; }, yesNo(&ReportView::wordWrap)},
        {"填充色", MemoKind | PictureKind | RectangleKind, [](const ReportView& v) { return colourText(v.fill); }, colour(&ReportView::fill, true)},
        {"边框", MemoKind | PictureKind, [](const ReportView& v) { return framesText(v.frames); }, setFrames},
        {"线宽（毫米）", MemoKind | PictureKind | LineKind | RectangleKind, [](const ReportView& v) { return mm(v.penWidth); }, length(&ReportView::penWidth, 0, 100)},
        {"线色", MemoKind | PictureKind | LineKind | RectangleKind, [](const ReportView& v) { return colourText(v.penColor); }, colour(&ReportView::penColor, false)},
        {"条码类型", BarCodeKind, [](const ReportView& v) { return v.symbology; },
         [](ReportView& v, const QString& t) {
             // The text must equal a listed symbology exactly, upper and lower case included.
             if (!barCodeSymbologies().contains(t)) return false;
             v.symbology = t;
             return true;
         }},
        {"条码文字", BarCodeKind, [](const ReportView& v) { return YesNo[v.showText]; }, yesNo(&ReportView::showText)},
    };
    return properties;
}
