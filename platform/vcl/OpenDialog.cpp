#include "OpenDialog.h"
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <algorithm>

namespace {
TOpenDialog::Chooser chooser;
}

QString qtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out.append(parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(u';', u' ') + u')');
    return out.join(QStringLiteral(";;"));
}

QString chosenInFileDialog(QFileDialog& dialog)
{
    dialog.resize(std::max(dialog.width(), 800), dialog.height());
    // Qt sizes the date column for an English date; the Chinese one, with its margins,
    // is wider, and the room left of the dialog's width goes to it.
    if (auto* details = dialog.findChild<QTreeView*>()) details->header()->setStretchLastSection(true);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

void TOpenDialog::SetChooser(Chooser c) { chooser = std::move(c); }

bool TOpenDialog::Execute()
{
    std::optional<QString> chosen;
    if (chooser) {
        chosen = chooser(*this);
    } else {
        QFileDialog dialog(QApplication::activeWindow(), QString(), fileName_, qtFileFilter(filter_));
        dialog.setFileMode(QFileDialog::ExistingFile);
        const QString name = chosenInFileDialog(dialog);
        if (!name.isEmpty()) chosen = name;
    }
    if (!chosen) return false;
    fileName_ = *chosen;
    return true;
}
