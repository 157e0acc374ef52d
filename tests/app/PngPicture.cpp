/*
 * Fills a square image with one colour and encodes it through a buffer into the returned bytes.
 */
#include "PngPicture.h"
#include <QBuffer>
#include <QImage>

QByteArray pngPicture(int side, const QColor& colour)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
