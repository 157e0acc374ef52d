/*
 * Asks for a name to save under, through the installed chooser or else a Qt file dialog, and keeps
 * the answer in fileName_.
 */
#include "SaveDialog.h"
#include "OpenDialog.h"
#include <QApplication>
#include <QFileDialog>

namespace {
TSaveDialog::Chooser chooser;
}

void TSaveDialog::SetChooser(Chooser c) { chooser = std::move(c); }

bool TSaveDialog::Execute()
{
    std::optional<QString> chosen;
    if (chooser) {
        chosen = chooser(*this);
    } else {
        // The question about an existing file is the caller's, asked in its own words.
        QFileDialog dialog(QApplication::activeWindow(), QString(), fileName_, qtFileFilter(filter_));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        const QString name = chosenInFileDialog(dialog);
        // An empty name means cancelled: chosen stays unset and the earlier fileName_ is kept.
        if (!name.isEmpty()) chosen = name;
    }
    if (!chosen) return false;
    fileName_ = *chosen;
    return true;
}
