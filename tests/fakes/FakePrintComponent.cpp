/*
 * Accepts WebSocket clients on a local port, and records and answers each text message they send.
 * A new connection is tied to Impl::take(), which sorts the text into commands or invalid and
 * sends back what the scripted function, or else usualAnswers(), returns. It all runs on Qt
 * signals in the thread that built the object, so there are no locks, and nothing is received or
 * answered unless that thread's event loop runs.
 */
#include "FakePrintComponent.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebSocket>
#include <QWebSocketServer>

struct FakePrintComponent::Impl {
    QWebSocketServer server{QStringLiteral("fake print component"), QWebSocketServer::NonSecureMode};
    // Open connections only. The sockets are children of the server, which deletes those still
    // left when it goes.
    QList<QWebSocket*> clients;
    QStringList received;
    QList<QJsonObject> commands;
    QStringList invalid;
    // Sent back exactly as written, so its requestID does not follow the one in the request.
    QString printerConfig = QStringLiteral(
        "{\"cmd\":\"getPrinterConfig\",\"requestID\":\"006747540\",\"status\":\"success\",\"printer\":{\"name\":\"P1\","
        "\"needTopLogo\":true,\"needBottomLogo\":true,\"horizontalOffset\":0,\"verticalOffset\":0}}");
    // While empty, usualAnswers() replies. Once set, it replaces those replies for all commands,
    // the settings request included.
    std::function<QStringList(const QJsonObject&)> answers;

    void take(QWebSocket* client, const QString& text)
    {
        received << text;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        // Valid JSON that is not an object, such as an array, counts as invalid too. Such text
        // gets no reply.
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            invalid << text;
            return;
        }
        // Stored before the reply is worked out, so an answers function that reads commands()
        // finds the current command last.
        commands << document.object();
        const QStringList replies = answers ? answers(document.object()) : usualAnswers(document.object(), printerConfig);
        for (const QString& reply : replies)
            client->sendTextMessage(reply);
    }
};

FakePrintComponent::FakePrintComponent() : d(std::make_unique<Impl>())
{
    // Port 0 lets the system pick a free one, which port() then reads from the server.
    d->server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&d->server, &QWebSocketServer::newConnection, &d->server, [this] {
        // One signal may find several connections waiting, so the loop takes them until none is
        // left.
        while (QWebSocket* client = d->server.nextPendingConnection()) {
            d->clients << client;
            QObject::connect(client, &QWebSocket::textMessageReceived, client,
                             [this, client](const QString& text) { d->take(client, text); });
            // The socket is still emitting this signal, so it may only be deleted later, from the
            // event loop.
            QObject::connect(client, &QWebSocket::disconnected, client, [this, client] {
                d->clients.removeAll(client);
                client->deleteLater();
            });
        }
    });
}

FakePrintComponent::~FakePrintComponent() { stop(); }

QString FakePrintComponent::address() const { return QStringLiteral("ws://127.0.0.1:%1").arg(port()); }
int FakePrintComponent::port() const { return d->server.serverPort(); }
QStringList FakePrintComponent::received() const { return d->received; }
QList<QJsonObject> FakePrintComponent::commands() const { return d->commands; }
QStringList FakePrintComponent::invalid() const { return d->invalid; }
void FakePrintComponent::setPrinterConfigReply(const QString& reply) { d->printerConfig = reply; }
void FakePrintComponent::setAnswers(std::function<QStringList(const QJsonObject&)> answers) { d->answers = std::move(answers); }

void FakePrintComponent::dropConnections()
{
    // Works on a copy with the member already emptied, so the list never holds a socket that is on
    // its way out.
    const QList<QWebSocket*> clients = d->clients;
    d->clients.clear();
    for (QWebSocket* client : clients) {
        // This is QObject's disconnect: it cuts the signal handlers and leaves the socket open.
        // The disconnected handler therefore doesn't run during abort().
        client->disconnect();
        client->flush();   // what was answered leaves first
        client->abort();
        client->deleteLater();
    }
}

void FakePrintComponent::stop()
{
    // May run twice, as when a test calls stop() and the destructor follows: the second time there
    // are no clients left to drop.
    dropConnections();
    d->server.close();
}

QString FakePrintComponent::jsonString(const QString& text)
{
    // A QJsonDocument holds an array or an object, not a bare string. The text is wrapped in an
    // array of one and the two brackets are cut off again, so ab goes through ["ab"] to "ab".
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QStringList FakePrintComponent::usualAnswers(const QJsonObject& command, const QString& printerConfigReply)
{
    const QString cmd = command.value(QStringLiteral("cmd")).toString();
    if (cmd == QLatin1String("getPrinterConfig"))
        return {printerConfigReply};
    if (cmd == QLatin1String("setPrinterConfig"))
        return {QStringLiteral("{\"cmd\":\"setPrinterConfig\",\"requestID\":\"006747540\",\"status\":\"success\"}")};
    // An unknown or absent cmd gets no reply at all.
    if (cmd != QLatin1String("print"))
        return {};
    const QJsonObject task = command.value(QStringLiteral("task")).toObject();
    const QString taskId = task.value(QStringLiteral("taskID")).toString();
    // Only the first document of the task is answered for. With none, the lookups yield empty
    // values and the ID is an empty string.
    const QString document = task.value(QStringLiteral("documents")).toArray().at(0).toObject()
                                 .value(QStringLiteral("documentID")).toString();
    if (task.value(QStringLiteral("preview")).toBool())
        return {QStringLiteral("{\"cmd\":\"print\",\"requestID\":\"1\",\"taskID\":%1,\"status\":\"success\","
                               "\"previewImage\":%2}")
                    .arg(jsonString(taskId), jsonString(QStringLiteral("http://127.0.0.1:13528/%1.jpg").arg(document)))};
    // Passing both texts to one arg() call fills the places in a single pass, so a taskID that
    // itself contains %2 is left as it is.
    return {QStringLiteral("{\"cmd\":\"notifyPrintResult\",\"taskID\":%1,\"printStatus\":[{\"documentID\":%2,"
                           "\"status\":\"success\"}],\"taskStatus\":\"rendered\"}").arg(jsonString(taskId), jsonString(document))};
}
