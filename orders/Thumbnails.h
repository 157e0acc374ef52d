#pragma once
// The item-picture cache pic/ in the program folder, shared by the order grid and
// the order details window: one thumbnail file per picture, named after the last
// part of the picture's address, fetched once from the shop platform.
#include <QString>

class TIdHTTP;

// exeDir + "pic/" + the file-name part of `pic` (after its last "/" or "\").
QString thumbnailFile(const QString& exeDir, const QString& pic);

// The thumbnail's address: `pic` with its first "https" (case-sensitive) turned
// into "http", followed by "_sum.jpg".
QString thumbnailAddress(const QString& pic);

// Fetches the thumbnail of `pic` with a plain GET and saves the answer as `file`;
// the file is written only once the whole answer has arrived. Raises on failure.
void fetchThumbnail(TIdHTTP* http, const QString& pic, const QString& file);
