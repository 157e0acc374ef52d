/*
 * Maps a picture's address to its cache file and to its thumbnail's address, and downloads the
 * thumbnail into a file by way of memory.
 */
#include "Thumbnails.h"
#include "Classes.h"
#include "IdHTTP.h"

QString thumbnailFile(const QString& exeDir, const QString& pic)
{
    QString name = pic;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Without a separator lastIndexOf gives -1, so mid(0) keeps the whole name.
    return exeDir + QStringLiteral("pic/") + name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
}

QString thumbnailAddress(const QString& pic)
{
    QString address = pic;
    const qsizetype https = address.indexOf(QStringLiteral("https"));
    if (https >= 0) address.replace(https, 5, QStringLiteral("http"));
    return address + QStringLiteral("_sum.jpg");
}

void fetchThumbnail(TIdHTTP* http, const QString& pic, const QString& file)
{
    TMemoryStream picture;
    http->Get(thumbnailAddress(pic), &picture);
    picture.SaveToFile(file);
}
