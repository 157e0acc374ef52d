#pragma once
// Page backgrounds compressed once for a whole print run. The PDF writer keeps a
// compressed picture for one document only, and every page set is a print job and
// a document of its own: a run of 500 orders would compress the same background
// 500 times. Here each background is compressed once; every page set's PDF is
// drawn with a tiny stand-in picture in its place, whose image object is then
// swapped for the kept one. The paper is the same as with the background drawn.
#include "ReportPainter.h"
#include <QByteArray>
#include <QImage>
#include <map>
#include <optional>
#include <vector>

class PdfBackgrounds {
public:
    // The pages as one PDF document, as pagesPdf draws them.
    QByteArray pdf(const std::vector<PreparedPage>& pages, const PaintOptions& options, const QString& title);
    // Forgets the kept pictures (another template).
    void clear() { kept_.clear(); }
    // How many pictures were compressed so far, stand-ins not counted.
    int compressed() const { return compressed_; }

    // A picture as the PDF writer stores it: its image object's dictionary around
    // the stream's length, and the stream.
    struct ImageObject {
        QByteArray dictionaryHead;   // up to the length's value
        QByteArray dictionaryTail;   // after it
        QByteArray stream;
        bool operator==(const ImageObject&) const = default;
    };

private:
    struct StandIn {
        QImage image;
        ImageObject object;
    };
    // The background's object, compressed on first use; empty when the writer stores
    // it in a way a swap cannot carry (with a mask of its own, or as a stencil).
    const std::optional<ImageObject>& kept(const QImage& background);
    const StandIn& standIn(size_t index);

    std::map<qint64, std::optional<ImageObject>> kept_;   // by the picture's cache key
    std::vector<StandIn> standIns_;
    int compressed_ = 0;
};
