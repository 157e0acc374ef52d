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
// The notification is read as the JSON it is: a value is compared as the reader gives
// it (escapes undone), however the component spaced its tokens or ordered its members;
// a whole number stands for its decimal digits.
// The task a print notification answers: the text of its "taskID"; nothing when the
// notification names none or is none. A "taskID" that is neither text nor a whole
// number names no task sent: an empty text.
std::optional<QString> noticeTaskId(const QString& notice);
// Whether a print notification speaks of `document`: it names no "documentID" at any
// depth, or one of those it names stands for that text. False for a text that is no
// notification.
bool noticeSpeaksOf(const QString& notice, const QString& document);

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
