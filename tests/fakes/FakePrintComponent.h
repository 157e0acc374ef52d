#pragma once
// The seller's local print component for tests: a WebSocket service on 127.0.0.1
// (a free port) in the test's own thread. It checks that every command it gets is
// one valid JSON object, keeps them, and answers as the component does: a print
// task with its rendered notification (or a preview picture), a settings request
// with the scripted printer settings, a settings change with its result.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class FakePrintComponent {
public:
    FakePrintComponent();
    ~FakePrintComponent();
    FakePrintComponent(const FakePrintComponent&) = delete;
    FakePrintComponent& operator=(const FakePrintComponent&) = delete;

    QString address() const;   // "ws://127.0.0.1:<port>"
    int port() const;

    QStringList received() const;          // every command as sent
    QList<QJsonObject> commands() const;   // the commands that were valid JSON objects
    QStringList invalid() const;           // the commands that were not

    // The answer to getPrinterConfig (default: both logos, no offsets).
    void setPrinterConfigReply(const QString& reply);
    // Replaces the answers to every command: what to send back for it, in order.
    void setAnswers(std::function<QStringList(const QJsonObject& command)> answers);
    // Drops every open connection, as a component that quits or crashes.
    void dropConnections();
    // Stops listening (and drops the connections): the component has gone.
    void stop();

    // A text as a JSON string, in its quotes, escaped as the component's writer does.
    static QString jsonString(const QString& text);
    // The component's usual answers, written as JSON.
    static QStringList usualAnswers(const QJsonObject& command, const QString& printerConfigReply);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
