#pragma once
// The item-picture cache pic/ in the program folder, shared by the order grid and
// the order details window: one thumbnail file per picture, named after the last
// part of the picture's address, fetched once from the shop platform.
#include <QString>
#include <functional>

class QObject;

// exeDir + "pic/" + the file-name part of `pic` (after its last "/" or "\").
QString thumbnailFile(const QString& exeDir, const QString& pic);

// The thumbnail's address: `pic` with its first "https" (case-sensitive) turned
// into "http", followed by "_sum.jpg".
QString thumbnailAddress(const QString& pic);

// Fetches the thumbnail of `pic` with a plain GET off the user-interface thread, so that
// a picture host that is slow or never answers holds up no window, and saves the answer
// as `file` once all of it has arrived. `done` runs later on the user-interface thread,
// while `receiver` still exists, with whether `file` now holds the picture. A fetch
// already under way for `file` is not started again; its `done` is dropped.
void fetchThumbnailLater(const QString& pic, const QString& file, QObject* receiver, std::function<void(bool)> done);
