#pragma once
// A numbered list of small pictures of one size, as the grid's image column shows them.
#include "Graphics.h"
#include "TObject.h"
#include <QPixmap>
#include <vector>

class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* AOwner);
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetWidth(int v) { width_ = v; }
    void SetHeight(int v) { height_ = v; }
    int Count() const { return int(images_.size()); }
    // Scaled to the list's size; returns the new image's index.
    int Add(const TBitmap* image);
    int Add(const QPixmap& image);
    void Clear() { images_.clear(); }
    // A null pixmap for an index outside the list.
    QPixmap pixmap(int index) const;

private:
    int width_ = 16, height_ = 16;
    std::vector<QPixmap> images_;
};
