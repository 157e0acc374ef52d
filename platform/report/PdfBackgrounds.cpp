#include "PdfBackgrounds.h"
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

namespace {
// The PDF writer's own layout, which is all that is read here: one cross-reference
// table of fixed-width entries at the end, objects as "<n> 0 obj", an image's stream
// length as an object of its own.
constexpr qsizetype EntryWidth = 20;
constexpr QByteArrayView StreamStart = ">>\nstream\n";
constexpr QByteArrayView LengthKey = "/Length ";

qsizetype numberAt(const QByteArray& pdf, qsizetype at, qsizetype* end = nullptr)
{
    qsizetype i = at;
    while (i < pdf.size() && pdf[i] >= '0' && pdf[i] <= '9') ++i;
    if (end) *end = i;
    bool ok = false;
    const qsizetype value = i > at ? QByteArrayView(pdf).sliced(at, i - at).toLongLong(&ok) : -1;
    return ok ? value : -1;
}

struct CrossReference {
    qsizetype table = -1;       // where "xref" starts
    qsizetype entries = -1;     // where the first entry starts
    qsizetype count = 0;
    qsizetype startValue = -1;  // where startxref's value starts

    explicit CrossReference(const QByteArray& pdf)
    {
        const qsizetype start = pdf.lastIndexOf("startxref\n");
        if (start < 0) return;
        startValue = start + 10;
        const qsizetype at = numberAt(pdf, startValue);
        if (at < 0 || !QByteArrayView(pdf).sliced(at).startsWith("xref\n0 ")) return;
        qsizetype lineEnd = 0;
        count = numberAt(pdf, at + 7, &lineEnd);
        if (count <= 0 || lineEnd >= pdf.size() || pdf[lineEnd] != '\n' || lineEnd + 1 + count * EntryWidth > pdf.size()) return;
        table = at;
        entries = lineEnd + 1;
    }
    bool valid() const { return table >= 0; }
    // The object's offset, or -1 when it is not in use.
    qsizetype offset(const QByteArray& pdf, qsizetype object) const
    {
        const qsizetype entry = entries + object * EntryWidth;
        return pdf[entry + 17] == 'n' ? numberAt(pdf, entry) : -1;
    }
};

// Where an image object's parts lie.
struct ImageSpan {
    qsizetype dictionary = 0;    // after "<n> 0 obj\n"
    qsizetype lengthValue = 0;   // the length's reference "<m> 0 R" in the dictionary
    qsizetype lengthEnd = 0;
    qsizetype stream = 0;        // the stream's first byte
    qsizetype streamSize = 0;
    qsizetype lengthObjectValue = 0;   // the length object's number
    qsizetype lengthObjectEnd = 0;
};

std::optional<ImageSpan> imageAt(const QByteArray& pdf, const CrossReference& xref, qsizetype object)
{
    const qsizetype at = xref.offset(pdf, object);
    if (at < 0) return std::nullopt;
    const QByteArray head = QByteArray::number(object) + " 0 obj\n";
    if (!QByteArrayView(pdf).sliced(at).startsWith(head)) return std::nullopt;
    ImageSpan s;
    s.dictionary = at + head.size();
    // A stream's dictionary comes before its data, which may hold any bytes.
    const qsizetype objectEnd = pdf.indexOf("endobj", s.dictionary);
    const QByteArrayView upToEnd = QByteArrayView(pdf).sliced(s.dictionary, (objectEnd < 0 ? pdf.size() : objectEnd) - s.dictionary);
    const qsizetype dictionarySize = upToEnd.indexOf(StreamStart);
    if (dictionarySize < 0) return std::nullopt;
    const qsizetype streamStart = s.dictionary + dictionarySize;
    const QByteArrayView dictionary = upToEnd.first(dictionarySize);
    if (!dictionary.contains("/Subtype /Image\n")) return std::nullopt;
    const qsizetype key = dictionary.indexOf(LengthKey);
    if (key < 0) return std::nullopt;
    s.lengthValue = s.dictionary + key + LengthKey.size();
    const qsizetype lengthObject = numberAt(pdf, s.lengthValue, &s.lengthEnd);
    if (lengthObject <= 0 || lengthObject >= xref.count || !QByteArrayView(pdf).sliced(s.lengthEnd).startsWith(" 0 R")) return std::nullopt;
    s.lengthEnd += 4;
    const qsizetype lengthAt = xref.offset(pdf, lengthObject);
    const QByteArray lengthHead = QByteArray::number(lengthObject) + " 0 obj\n";
    if (lengthAt < 0 || !QByteArrayView(pdf).sliced(lengthAt).startsWith(lengthHead)) return std::nullopt;
    s.lengthObjectValue = lengthAt + lengthHead.size();
    s.streamSize = numberAt(pdf, s.lengthObjectValue, &s.lengthObjectEnd);
    s.stream = streamStart + StreamStart.size();
    if (s.streamSize < 0 || s.stream + s.streamSize > pdf.size()) return std::nullopt;
    return s;
}

std::vector<ImageSpan> images(const QByteArray& pdf, const CrossReference& xref)
{
    std::vector<ImageSpan> found;
    for (qsizetype object = 1; object < xref.count; ++object)
        if (const auto span = imageAt(pdf, xref, object)) found.push_back(*span);
    return found;
}

PdfBackgrounds::ImageObject objectOf(const QByteArray& pdf, const ImageSpan& s)
{
    return {pdf.mid(s.dictionary, s.lengthValue - s.dictionary), pdf.mid(s.lengthEnd, s.stream - StreamStart.size() - s.lengthEnd),
            pdf.mid(s.stream, s.streamSize)};
}

// The picture as the writer stores it, drawn alone; empty when it takes more than
// its one object or is drawn as a stencil in the pen's colour.
std::optional<PdfBackgrounds::ImageObject> compressedAlone(const QImage& picture)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        painter.drawImage(QRectF(0, 0, 100, 100), picture);
    }
    const CrossReference xref(pdf);
    if (!xref.valid()) return std::nullopt;
    const std::vector<ImageSpan> found = images(pdf, xref);
    if (found.size() != 1) return std::nullopt;
    PdfBackgrounds::ImageObject object = objectOf(pdf, found.front());
    const QByteArray dictionary = object.dictionaryHead + object.dictionaryTail;
    if (dictionary.contains(" 0 R") || dictionary.contains("/ImageMask")) return std::nullopt;
    return object;
}

struct Splice {
    qsizetype from, to;
    QByteArray bytes;
};

// `pdf` with the stand-ins' objects swapped for the kept ones, its cross-reference
// table following; empty when a stand-in is not found exactly once.
QByteArray swapped(const QByteArray& pdf, const std::vector<std::pair<const PdfBackgrounds::ImageObject*, const PdfBackgrounds::ImageObject*>>& swaps)
{
    const CrossReference xref(pdf);
    if (!xref.valid()) return {};
    const std::vector<ImageSpan> found = images(pdf, xref);
    std::vector<Splice> splices;
    for (const auto& [standIn, kept] : swaps) {
        std::vector<const ImageSpan*> matches;
        for (const ImageSpan& s : found)
            if (objectOf(pdf, s) == *standIn) matches.push_back(&s);
        if (matches.size() != 1) return {};
        const ImageSpan& s = *matches.front();
        splices.push_back({s.dictionary, s.lengthValue, kept->dictionaryHead});
        splices.push_back({s.lengthEnd, s.stream + s.streamSize, kept->dictionaryTail + StreamStart.toByteArray() + kept->stream});
        splices.push_back({s.lengthObjectValue, s.lengthObjectEnd, QByteArray::number(kept->stream.size())});
    }
    std::sort(splices.begin(), splices.end(), [](const Splice& a, const Splice& b) { return a.from < b.from; });
    // Where a byte of `pdf` lies after the splices before it.
    const auto moved = [&splices](qsizetype at) {
        qsizetype by = 0;
        for (const Splice& s : splices)
            if (s.to <= at) by += s.bytes.size() - (s.to - s.from);
        return at + by;
    };
    QByteArray out;
    out.reserve(moved(pdf.size()));
    qsizetype copied = 0;
    for (const Splice& s : splices) {
        out += QByteArrayView(pdf).sliced(copied, s.from - copied);
        out += s.bytes;
        copied = s.to;
    }
    out += QByteArrayView(pdf).sliced(copied);
    const qsizetype entries = moved(xref.entries);
    for (qsizetype object = 0; object < xref.count; ++object) {
        const qsizetype at = xref.offset(pdf, object);
        if (at >= 0) out.replace(entries + object * EntryWidth, 10, QByteArray::number(moved(at)).rightJustified(10, '0'));
    }
    qsizetype startEnd = 0;
    numberAt(pdf, xref.startValue, &startEnd);
    out.replace(moved(xref.startValue), startEnd - xref.startValue, QByteArray::number(moved(xref.table)));
    return out;
}
}

const PdfBackgrounds::StandIn& PdfBackgrounds::standIn(size_t index)
{
    while (standIns_.size() <= index) {
        // One column as tall as its number: no two alike, and no template's picture.
        QImage image(1, int(standIns_.size()) + 1, QImage::Format_RGB32);
        image.fill(qRgb(3, 141, 59));
        const std::optional<ImageObject> object = compressedAlone(image);
        standIns_.push_back({image, object.value_or(ImageObject{})});
    }
    return standIns_[index];
}

const std::optional<PdfBackgrounds::ImageObject>& PdfBackgrounds::kept(const QImage& background)
{
    const auto found = kept_.find(background.cacheKey());
    if (found != kept_.end()) return found->second;
    ++compressed_;
    return kept_.emplace(background.cacheKey(), compressedAlone(background)).first->second;
}

QByteArray PdfBackgrounds::pdf(const std::vector<PreparedPage>& pages, const PaintOptions& options, const QString& title)
{
    std::vector<qint64> backgrounds;   // the page set's own, in page order
    for (const PreparedPage& page : pages)
        if (options.background && !page.background.isNull() &&
            std::find(backgrounds.begin(), backgrounds.end(), page.background.cacheKey()) == backgrounds.end())
            backgrounds.push_back(page.background.cacheKey());
    if (backgrounds.empty()) return pagesPdf(pages, options, title);
    // Pictures that a template's code puts in place one after another are not kept forever.
    constexpr size_t MostKept = 8;
    if (kept_.size() + backgrounds.size() > MostKept) kept_.clear();
    standIn(backgrounds.size() - 1);

    std::vector<PreparedPage> drawn = pages;
    std::vector<std::pair<const ImageObject*, const ImageObject*>> swaps(backgrounds.size());
    for (PreparedPage& page : drawn) {
        if (page.background.isNull()) continue;
        const std::optional<ImageObject>& object = kept(page.background);
        const size_t index = size_t(std::find(backgrounds.begin(), backgrounds.end(), page.background.cacheKey()) - backgrounds.begin());
        const StandIn& s = standIns_[index];
        if (!object || s.object.stream.isEmpty()) return pagesPdf(pages, options, title);
        swaps[index] = {&s.object, &*object};
        page.background = s.image;
    }
    const QByteArray pdf = swapped(pagesPdf(drawn, options, title), swaps);
    return pdf.isEmpty() ? pagesPdf(pages, options, title) : pdf;
}
