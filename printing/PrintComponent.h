#pragma once
// The seller's local print component: finding it through the registry, starting it
// when it is not running, the link to its service, and sending with one recovery.
// One object serves the whole program (the print dialog's component route).
#include "PrinterLink.h"
#include <QString>
#include <functional>
#include <memory>

class PrintComponent {
public:
    using Receiver = PrinterLink::Receiver;

    explicit PrintComponent(Receiver receiver);
    ~PrintComponent();

    // True when the component runs and the link is open. False when the caller must
    // stop; the seller has then been told why (or offered the installer).
    bool initcn();
    // Sends a command; false when the link is down (no recovery: the printer-settings
    // commands).
    bool send(const QString& command);
    // Sends a print task; when the link is down it is opened anew and the task sent once
    // more, after `onReopen` (the run's printer settings, which a component that comes
    // back does not have), and when that fails too the seller learns whether to restart
    // the component or that it was started. True when the task went.
    bool sendWithRecovery(const QString& task, const QString& onReopen = {});
    // Opens a preview picture the component reported (its address) from the
    // component's output folder in the desktop's picture viewer; a picture that no
    // program opens is named, as a web page is.
    void showPreview(const QString& address) const;

    // The component's output folder once found ("" until then).
    QString previewDir() const { return previewDir_; }

    // The component's service; tests point it at their fake component.
    QString address = QStringLiteral("ws://127.0.0.1:13528");

    static constexpr char appPathsKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CNPrintClient.exe";

private:
    void bind();
    bool running() const;

    Receiver receiver_;
    std::unique_ptr<PrinterLink> link_;
    QString previewDir_;
};
