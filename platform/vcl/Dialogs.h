#pragma once
// Message boxes, the exception dialog and modal windows all pass through one dialog
// host: real modal Qt dialogs when the program runs, the DialogScript in tests.
#include <QString>

class TForm;

// Buttons and icons of a message box, and its answers, with the Windows values.
constexpr int MB_OK = 0x00;
constexpr int MB_OKCANCEL = 0x01;
constexpr int MB_YESNOCANCEL = 0x03;
constexpr int MB_YESNO = 0x04;
constexpr int MB_RETRYCANCEL = 0x05;
constexpr int MB_ICONERROR = 0x10;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int MB_ICONWARNING = 0x30;
constexpr int MB_ICONINFORMATION = 0x40;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDRETRY = 4;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

enum class DialogKind { MessageBox, Exception, ModalForm };

struct DialogRequest {
    DialogKind kind = DialogKind::MessageBox;
    QString caption;
    QString text;          // shown exactly as given, leading and trailing blanks kept
    int flags = MB_OK;     // MB_ buttons | MB_ICON...
    TForm* form = nullptr; // the window of a ModalForm request
};

// The dialog host. Returns the ID of the button pressed, or the modal result of a
// window. Safe to call from a worker thread: the dialog is shown on the UI thread.
int showDialog(const DialogRequest& request);

// The answer a box gives when nobody can answer it (a test without a script entry).
int defaultAnswer(int flags);

// A box with OK, captioned with the application's title.
void ShowMessage(const QString& text);
// The standard exception dialog; the application installs it with SetExceptionHandler.
void showExceptionDialog(const QString& message);
