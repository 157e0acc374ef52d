/*
 * Sends commands over a WebSocket and queues its notices for one receiver. arrived only stores a
 * notice and schedules deliver, which empties the queue from the event loop, outside the socket's
 * signal. sendMessage may run a nested event loop, so notices can arrive while the receiver is
 * itself sending; `delivering_` keeps those in the queue.
 */
#include "PrinterLink.h"
#include <QEventLoop>
#include <QTimer>
#include <QUrl>

PrinterLink::PrinterLink()
{
    connect(&socket_, &QWebSocket::textMessageReceived, this, &PrinterLink::arrived);
}

PrinterLink::~PrinterLink()
{
    // Cut off first, so that nothing abort sets off can call into an object being destroyed.
    socket_.disconnect(this);
    socket_.abort();
}

void PrinterLink::initPrinterManager(const QString& address)
{
    address_ = address;
    socket_.abort();
    socket_.open(QUrl(address));
}

void PrinterLink::setRecvDataCallback(Receiver receiver) { receiver_ = std::move(receiver); }

int PrinterLink::sendMessage(const QByteArray& utf8)
{
    if (socket_.state() == QAbstractSocket::ConnectingState || socket_.state() == QAbstractSocket::HostLookupState) {
        QEventLoop wait;
        QTimer timeout;
        timeout.setSingleShot(true);
        connect(&timeout, &QTimer::timeout, &wait, &QEventLoop::quit);
        connect(&socket_, &QWebSocket::connected, &wait, &QEventLoop::quit);
        connect(&socket_, &QWebSocket::disconnected, &wait, &QEventLoop::quit);
        connect(&socket_, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), &wait, &QEventLoop::quit);
        timeout.start(connectWaitMs);
        // Clicks and keys are held back during the wait. Any of the four signals ends it, so the
        // state is tested again below.
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (socket_.state() != QAbstractSocket::ConnectedState)
        return -1;
    const qint64 sent = socket_.sendTextMessage(QString::fromUtf8(utf8));
    socket_.flush();
    return sent > 0 || utf8.isEmpty() ? int(sent) : -1;
}

void PrinterLink::arrived(const QString& text)
{
    waiting_.enqueue(text.toUtf8());
    if (!delivering_)
        QTimer::singleShot(0, this, &PrinterLink::deliver);
}

void PrinterLink::deliver()
{
    // A receiver's own event loop can run a second scheduled delivery; the outer loop picks up
    // what is queued.
    if (delivering_)
        return;
    delivering_ = true;
    while (!waiting_.isEmpty()) {
        const QByteArray notice = waiting_.dequeue();
        if (receiver_)
            receiver_(notice);
    }
    delivering_ = false;
}
