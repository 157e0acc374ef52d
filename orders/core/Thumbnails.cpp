#include "Thumbnails.h"
#include "Classes.h"
#include "HandOver.h"
#include "IdHTTP.h"
#include "Threads.h"
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QThreadPool>

QString thumbnailFile(const QString& exeDir, const QString& pic)
{
    QString name = pic;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return exeDir + QStringLiteral("pic/") + name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
}

QString thumbnailAddress(const QString& pic)
{
    QString address = pic;
    const qsizetype https = address.indexOf(QStringLiteral("https"));
    if (https >= 0) address.replace(https, 5, QStringLiteral("http"));
    return address + QStringLiteral("_sum.jpg");
}

namespace {
void fetchThumbnail(TIdHTTP* http, const QString& pic, const QString& file)
{
    TMemoryStream picture;
    http->Get(thumbnailAddress(pic), &picture);
    picture.SaveToFile(file);
}
}

void fetchThumbnailLater(const QString& pic, const QString& file, QObject* receiver, std::function<void(bool)> done)
{
    static QMutex pendingMutex;
    static QSet<QString> pending;
    {
        QMutexLocker lock(&pendingMutex);
        if (pending.contains(file)) return;
        pending.insert(file);
    }
    std::function<void()> fetch = [pic, file, receiver = QPointer<QObject>(receiver), done = std::move(done)] {
        TESS_TAKE_OVER(&pending);
        bool ok = true;
        try {
            TIdHTTP http;   // this thread's own client
            fetchThumbnail(&http, pic, file);
        } catch (const std::exception&) {
            ok = false;
        }
        {
            QMutexLocker lock(&pendingMutex);
            pending.remove(file);
        }
        // The receiver is looked at on its own thread, where it is freed.
        TThread::Queue([receiver, done, ok] { if (receiver) done(ok); });
    };
    // The pool's hand-over is Qt's, out of the race checker's sight: the fetch is marked
    // as taking over what this thread made for it.
    TESS_HAND_OVER(&pending);
    QThreadPool::globalInstance()->start(std::move(fetch));
}
