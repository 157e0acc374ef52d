#include "Thumbnails.h"
#include "Classes.h"
#include "IdHTTP.h"
#include <QCoreApplication>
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
    QThreadPool::globalInstance()->start([pic, file, receiver = QPointer<QObject>(receiver), done = std::move(done)] {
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
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [receiver, done, ok] { if (receiver) done(ok); }, Qt::QueuedConnection);
    });
}
