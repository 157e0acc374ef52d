#pragma once
// Reading what the local print component sends back. Its notifications are outside
// data: every reader here takes any text, however short or broken, and answers
// "nothing usable" rather than failing.
#include <QString>
#include <optional>

// Whether the text is a notification at all: one JSON object. Anything else means
// something other than the component answers on its port.
bool noticeReadable(const QString& notice);

// A print notification counts when the text ends with "rendered" and two more
// characters (the closing quote and brace).
bool noticeRendered(const QString& notice);
// A printer-settings reply that ends with "failed" and two more characters.
bool noticeFailed(const QString& notice);
// The task a print notification answers: the text of "taskID" up to its closing
// quote; empty when the notification names none.
QString noticeTaskId(const QString& notice);
// The document a print notification speaks of: the first "documentID" up to its
// closing quote; empty when it names none.
QString noticeDocumentId(const QString& notice);

// The preview picture's address: from just after `previewImage":"` up to and
// including the first ".jpg"; empty when the text names no picture.
QString noticePreviewImage(const QString& notice);
// The picture's file inside the component's output folder: the address without the
// component's picture-server prefix (its first 23 characters).
QString previewImageFile(const QString& address);

// A printer's settings as the component reports them. Offsets are in centimetres; an
// offset is missing when the reply gives none, gives "0" (the dialog keeps its own
// value then) or gives something that is not a number.
struct PrinterSettingsReply {
    int logoCount = 0;   // how many of needTopLogo and needBottomLogo are true
    std::optional<double> horizontalOffsetCm;
    std::optional<double> verticalOffsetCm;
};
PrinterSettingsReply readPrinterSettings(const QString& reply);
