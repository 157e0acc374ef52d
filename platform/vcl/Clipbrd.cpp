/*
 * Passes text straight to and from Qt's clipboard, so the application object must exist first; the
 * shared object keeps no text itself.
 */
#include "Clipbrd.h"
#include <QClipboard>
#include <QGuiApplication>

QString TClipboard::AsText() const { return QGuiApplication::clipboard()->text(); }
void TClipboard::SetAsText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

TClipboard* Clipboard()
{
    static TClipboard clipboard;
    return &clipboard;
}
