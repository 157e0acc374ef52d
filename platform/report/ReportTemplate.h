#pragma once
// A print template: pages, the bands that flow on them and the views they carry.
// Every length is an integer of 1/1000 mm (micrometres). A view on a page is
// placed from the paper's top-left edge; a view in a band is placed from the
// paper's left edge and from the band's top.
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

enum class ViewKind { Memo, Picture, BarCode, Line, Rectangle };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// Sides of a view's frame, combined with |.
constexpr int FrameLeft = 0x1;
constexpr int FrameTop = 0x2;
constexpr int FrameRight = 0x4;
constexpr int FrameBottom = 0x8;
constexpr int FrameAll = FrameLeft | FrameTop | FrameRight | FrameBottom;

struct ReportView {
    ViewKind kind = ViewKind::Memo;
    QString name;                  // unique within the template
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    // Memo: the text, with [expressions] over variables and data-set fields.
    // Picture: an expression giving the path of a picture file (used when no
    // picture is held). Bar code: the data, expressions allowed.
    QString text;

    QString fontName = QStringLiteral("宋体");
    double fontSize = 10;          // points
    bool bold = false;
    QColor fontColor = Qt::black;
    int fontWidth = 0;             // width of a half-width character in points; 0 = the font's own
    int lineSpacing = 0;           // extra space between lines in 1/10 mm; negative tightens
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;

    QColor fill;                   // invalid = no fill
    int frames = 0;                // Frame* sides drawn (rectangles always draw all four)
    int penWidth = 200;            // frames and lines
    QColor penColor = Qt::black;

    QImage picture;                // from the template or set at run time
    bool keepAspect = true;

    QString symbology = QStringLiteral("code128");   // see BarCode.h
    bool showText = true;          // bar code: the data printed under the bars
};

enum class BandKind { PageHeader, MasterHeader, MasterData, MasterFooter, PageFooter };

// Page headers and footers print on every page of the page set. A master data
// band prints once per record of its data set (once when it names none); the
// master header just before it and the master footer just after it belong to it,
// and the header repeats on every page the records run over.
struct ReportBand {
    BandKind kind = BandKind::MasterData;
    int height = 0;
    QString dataSet;               // alias of the data set a master data band runs over
    std::vector<ReportView> views;
};

struct ReportPage {
    int width = 210000;            // the page as drawn
    int height = 297000;
    int marginLeft = 0;            // bands flow within the margins
    int marginTop = 0;
    int marginRight = 0;
    int marginBottom = 0;
    bool landscape = false;        // how the sheet sits in the printer
    int paperBin = 0;              // 0 = the printer's own choice
    QImage background;             // the scanned form the fields are placed on
    std::vector<ReportView> views; // read the current record; never iterate
    std::vector<ReportBand> bands;
};

// No carrier's form is larger than A3 (297 x 420 mm, either way round): a larger page
// is no template of ours, and drawing it would take memory by the gigabyte. Why a
// page of this size is refused, or an empty text.
QString pageSizeProblem(int width, int height);

struct ReportTemplate {
    std::vector<ReportPage> pages;

    // The view of that name on any page or band; nullptr when there is none.
    ReportView* findView(const QString& name);
    const ReportView* findView(const QString& name) const;
    QStringList viewNames() const;
    // The first name held by two views, or an empty text.
    QString duplicateName() const;
};
