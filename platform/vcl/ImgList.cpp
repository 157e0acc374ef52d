/*
 * Keeps pixmaps in order of arrival, so the index Add returns finds the picture again in pixmap().
 */
#include "ImgList.h"

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner) {}

int TImageList::Add(const TBitmap* image)
{
    return Add(image ? QPixmap::fromImage(image->image()) : QPixmap());
}

int TImageList::Add(const QPixmap& image)
{
    // A null image is stored unscaled and still takes an index.
    images_.push_back(image.isNull() || image.size() == QSize(width_, height_)
                          ? image
                          : image.scaled(width_, height_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return Count() - 1;
}

QPixmap TImageList::pixmap(int index) const
{
    return index >= 0 && index < Count() ? images_[size_t(index)] : QPixmap();
}
