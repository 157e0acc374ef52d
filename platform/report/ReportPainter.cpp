#include "ReportPainter.h"
#include "BarCode.h"
#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {
// Resolution of PDF coordinates: fine enough that whole printer dots land exactly.
constexpr int PdfDpi = 1200;
constexpr double UmPerInch = 25400.0;
// Where the baseline lies below the em box's top, in ems (the CJK fonts' design).
constexpr double EmAscent = 0.88;

QString familyOf(const QString& name)
{
    if (name == QStringLiteral("黑体")) return QStringLiteral("Noto Sans CJK SC");
    if (name == QStringLiteral("宋体")) return QStringLiteral("Noto Serif CJK SC");
    return name;
}

class PagePainter {
public:
    PagePainter(QPainter& p, const PaintOptions& o) : p_(p), o_(o) {}

    double px(double um) const { return um * o_.dpi / UmPerInch; }
    QRectF rectOf(const ReportView& v) const { return QRectF(px(v.left), px(v.top), px(v.width), px(v.height)); }

    void paint(const PreparedPage& page)
    {
        p_.save();
        p_.translate(px(o_.offsetLeft), px(o_.offsetTop));
        if (o_.background && !page.background.isNull())
            p_.drawImage(QRectF(0, 0, px(page.width), px(page.height)), page.background);
        for (const ReportView& v : page.views) {
            // Code hides a box by narrowing it to nothing; its frame must go with it.
            // A line is drawn along its one non-zero side.
            if (v.kind != ViewKind::Line && (v.width <= 0 || v.height <= 0)) continue;
            switch (v.kind) {
            case ViewKind::Memo: memo(v); break;
            case ViewKind::Picture: picture(v); break;
            case ViewKind::BarCode: barCode(v); break;
            case ViewKind::Line: line(v); break;
            case ViewKind::Rectangle:
                fill(v);
                frame(v, FrameAll);
                break;
            }
        }
        p_.restore();
    }

private:
    QPen pen(const ReportView& v) const
    {
        QPen pen(v.penColor, px(v.penWidth));
        pen.setCapStyle(Qt::FlatCap);
        return pen;
    }

    void fill(const ReportView& v)
    {
        if (v.fill.isValid()) p_.fillRect(rectOf(v), v.fill);
    }

    void frame(const ReportView& v, int frames)
    {
        if (!frames || v.penWidth == 0) return;
        const QRectF r = rectOf(v);
        p_.setPen(pen(v));
        if (frames & FrameLeft) p_.drawLine(r.topLeft(), r.bottomLeft());
        if (frames & FrameTop) p_.drawLine(r.topLeft(), r.topRight());
        if (frames & FrameRight) p_.drawLine(r.topRight(), r.bottomRight());
        if (frames & FrameBottom) p_.drawLine(r.bottomLeft(), r.bottomRight());
    }

    void line(const ReportView& v)
    {
        const QRectF r = rectOf(v);
        p_.setPen(pen(v));
        p_.drawLine(r.topLeft(), r.bottomRight());
    }

    void memo(const ReportView& v)
    {
        fill(v);
        text(v, v.text, rectOf(v), v.fontColor);
        frame(v, v.frames);
    }

    // The text laid out in the box at `scale` times the view's font size.
    struct TextBlock {
        std::vector<std::unique_ptr<QTextLayout>> layouts;
        double height = 0;   // from the first line's top to the last line's bottom
        double width = 0;    // of the widest line
    };

    TextBlock layOut(const ReportView& v, const QStringList& paragraphs, const QRectF& r, double scale) const
    {
        const QFont font = reportFont(v, o_.dpi * scale, p_.device()->logicalDpiY());
        QTextOption option;
        option.setWrapMode(v.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        option.setAlignment(v.hAlign == HAlign::Left ? Qt::AlignLeft : v.hAlign == HAlign::Center ? Qt::AlignHCenter : Qt::AlignRight);
        // Lines stand one em apart with the em box's top at the line's top, as in the
        // CJK fonts' own design; their ascent and descent as reported leave nearly half
        // an em more, which would push a waybill's large code out of its box. Extra
        // spacing may open lines up but never lets one overprint the next.
        const double em = v.fontSize * scale * o_.dpi / 72.0;
        const double pitch = em + std::max(0.0, px(v.lineSpacing * 100.0) * scale);
        TextBlock block;
        double y = 0;
        for (const QString& paragraph : paragraphs) {
            auto layout = std::make_unique<QTextLayout>(paragraph, font, p_.device());
            layout->setTextOption(option);
            layout->beginLayout();
            for (QTextLine l = layout->createLine(); l.isValid(); l = layout->createLine()) {
                l.setLineWidth(r.width());
                l.setPosition(QPointF(0, y - (l.ascent() - EmAscent * em)));
                block.width = std::max(block.width, l.naturalTextWidth());
                y += pitch;
            }
            layout->endLayout();
            block.layouts.push_back(std::move(layout));
        }
        block.height = y - pitch + em;
        return block;
    }

    // Text that does not fit its box is drawn smaller until it does, so a long
    // address or the goods of a merged order print whole instead of cut off; only
    // below MinimumScale of its size does the box cut it.
    void text(const ReportView& v, const QString& content, const QRectF& r, const QColor& colour)
    {
        if (content.isEmpty()) return;
        const QStringList paragraphs = QString(content).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
        constexpr double MinimumScale = 0.5;
        constexpr double Slack = 1.01;   // rounding of glyph advances never counts as too wide
        double scale = 1;
        TextBlock block = layOut(v, paragraphs, r, scale);
        while ((block.height > r.height() * Slack || block.width > r.width() * Slack) && scale > MinimumScale) {
            // Unwrapped text shrinks in proportion; wrapped text also gains room on each line.
            const double tall = r.height() / block.height;
            const double step = std::min({0.97, r.width() / block.width, v.wordWrap ? std::sqrt(tall) : tall});
            scale = std::max(MinimumScale, scale * step * 0.99);
            block = layOut(v, paragraphs, r, scale);
        }
        const double top = v.vAlign == VAlign::Top ? 0 : v.vAlign == VAlign::Center ? (r.height() - block.height) / 2 : r.height() - block.height;
        p_.save();
        p_.setClipRect(r);
        p_.setPen(colour);
        for (const auto& layout : block.layouts) layout->draw(&p_, QPointF(r.left(), r.top() + top));
        p_.restore();
    }

    void picture(const ReportView& v)
    {
        const QRectF r = rectOf(v);
        fill(v);
        if (!v.picture.isNull()) {
            QRectF target = r;
            if (v.keepAspect) {
                const QSizeF size = QSizeF(v.picture.size()).scaled(r.size(), Qt::KeepAspectRatio);
                target = QRectF(r.center() - QPointF(size.width() / 2, size.height() / 2), size);
            }
            p_.drawImage(target, v.picture);
        }
        frame(v, v.frames);
    }

    void barCode(const ReportView& v)
    {
        if (v.text.isEmpty()) return;
        const BarCodeSymbol s = encodeBarCode(v.symbology, v.text);
        if (!s.error.isEmpty()) {
            ReportView warning = v;
            warning.fontSize = std::min(v.fontSize, 9.0);
            text(warning, s.error, rectOf(v), Qt::red);
            return;
        }
        // Everything in whole printer dots from here on: no bar is ever a fraction wider.
        const double dotsPerUm = o_.dotDpi / UmPerInch;
        const double dot = o_.dpi / o_.dotDpi;
        const long left = std::lround(v.left * dotsPerUm);
        const long top = std::lround(v.top * dotsPerUm);
        const long width = long(v.width * dotsPerUm);
        const long height = long(v.height * dotsPerUm);
        const long textDots = v.showText && !s.stacked ? std::lround(v.fontSize * o_.dotDpi / 72.0 * 1.1) : 0;
        long module = std::max(1L, width / s.columns);
        if (s.stacked) module = std::max(1L, std::min(module, height / s.rows));
        const long rowHeight = s.stacked ? module : std::max(1L, (height - textDots) / s.rows);
        const long x0 = left + std::max(0L, (width - module * s.columns) / 2);
        p_.save();
        p_.setRenderHint(QPainter::Antialiasing, false);
        for (int row = 0; row < s.rows; ++row) {
            for (int c = 0; c < s.columns;) {
                if (!s.at(c, row)) {
                    ++c;
                    continue;
                }
                int end = c;
                while (end < s.columns && s.at(end, row)) ++end;
                p_.fillRect(QRectF((x0 + c * module) * dot, (top + row * rowHeight) * dot, (end - c) * module * dot, rowHeight * dot),
                            Qt::black);
                c = end;
            }
        }
        p_.restore();
        if (textDots > 0) {
            ReportView caption = v;
            caption.hAlign = HAlign::Center;
            caption.wordWrap = false;
            const double barsBottom = (top + s.rows * rowHeight) * dot;
            text(caption, v.text, QRectF(px(v.left), barsBottom, px(v.width), textDots * dot), v.fontColor);
        }
    }

    QPainter& p_;
    const PaintOptions& o_;
};
}

QFont reportFont(const ReportView& view, double dpi, double deviceDpi)
{
    QFont font;
    font.setFamilies({familyOf(view.fontName), QStringLiteral("Noto Sans CJK SC")});
    font.setPointSizeF(view.fontSize * dpi / deviceDpi);
    font.setBold(view.bold);
    // Layout must not follow the device's pixel grid, or preview and print would differ.
    font.setHintingPreference(QFont::PreferNoHinting);
    // Chinese and Latin need no shaping; with it, digits after Latin letters take
    // substitute glyphs that the PDF's text map lacks, and a waybill number read
    // back from the PDF (search, copy, a reader's text) loses its digits.
    font.setStyleStrategy(QFont::PreferNoShaping);
    if (view.fontWidth > 0) font.setStretch(std::clamp(int(std::lround(200.0 * view.fontWidth / view.fontSize)), 1, 4000));
    return font;
}

void paintPage(QPainter& painter, const PreparedPage& page, const PaintOptions& options)
{
    PagePainter(painter, options).paint(page);
}

QImage pageImage(const PreparedPage& page, const PaintOptions& options)
{
    const QSize size(int(std::ceil(page.width * options.dpi / UmPerInch)), int(std::ceil(page.height * options.dpi / UmPerInch)));
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(options.dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(options.dpi / 0.0254)));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintPage(painter, page, options);
    return image;
}

QPageSize pdfPageSize(const PreparedPage& page)
{
    return QPageSize(QSizeF(page.width / 1000.0, page.height / 1000.0), QPageSize::Millimeter, QString(),
                     QPageSize::ExactMatch);
}

QSize pdfPageSizeUm(const PreparedPage& page)
{
    const QSizeF points = pdfPageSize(page).size(QPageSize::Point);
    // Rounded up to hundredths of a millimetre: the print server keeps custom sizes
    // in those and cuts them down to whole points.
    const auto um = [](double pt) { return 10 * int(std::ceil(pt * UmPerInch / 72 / 10)); };
    return QSize(um(points.width()), um(points.height()));
}

QByteArray pagesPdf(const std::vector<PreparedPage>& pages, const PaintOptions& options, const QString& title)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(PdfDpi);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Tessaly"));
        PaintOptions o = options;
        o.dpi = PdfDpi;
        QPainter painter;
        for (size_t i = 0; i < pages.size(); ++i) {
            writer.setPageLayout(QPageLayout(pdfPageSize(pages[i]), QPageLayout::Portrait, QMarginsF()));
            if (i == 0)
                painter.begin(&writer);
            else
                writer.newPage();
            paintPage(painter, pages[i], o);
        }
        if (painter.isActive()) painter.end();
    }
    return pdf;
}
