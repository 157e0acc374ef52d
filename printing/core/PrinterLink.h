#pragma once
// The link to the local print component's WebSocket service, with the three calls
// the component's client library offers: where the service is, who hears its
// notifications, and sending one command.
//
// Notifications reach the receiver on the thread that owns the link (the user
// interface), one at a time and in the order they arrived: one that comes while the
// receiver is still busy with the previous one (in a message box, a number request,
// the next send) waits its turn.
#include <QByteArray>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QWebSocket>
#include <functional>

class PrinterLink : public QObject {
public:
    using Receiver = std::function<void(const QByteArray& utf8)>;

    PrinterLink();
    ~PrinterLink() override;

    // Opens the link to `address` ("ws://127.0.0.1:13528"); the connection is made in
    // the background and a send waits for it.
    void initPrinterManager(const QString& address);
    void setRecvDataCallback(Receiver receiver);
    // Sends one UTF-8 command: the bytes sent, or -1 when the link is down (never made,
    // refused, dropped) and the command was not delivered. A dropped link stays down
    // until initPrinterManager opens it anew.
    int sendMessage(const QByteArray& utf8);

    // How long a send waits for the connection being made.
    static constexpr int connectWaitMs = 3000;

private:
    void arrived(const QString& text);
    void deliver();

    QWebSocket socket_;
    QString address_;
    Receiver receiver_;
    QQueue<QByteArray> waiting_;
    bool delivering_ = false;
};
