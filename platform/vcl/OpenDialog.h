#pragma once
// The file-open dialog. Filters are written "description|patterns|description|patterns",
// patterns separated by ";". Tests install a chooser that answers in place of the seller.
#include "TObject.h"
#include <QString>
#include <functional>
#include <optional>

// "a|*.x;*.y|b|*.z" as Qt's file dialogs take it: "a (*.x *.y);;b (*.z)".
QString qtFileFilter(const QString& filter);

class QFileDialog;
// Runs a file dialog wide enough to show its columns whole (a Chinese date and the
// size in the detail view); the file chosen, or empty when cancelled.
QString chosenInFileDialog(QFileDialog& dialog);

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* AOwner = nullptr) : TComponent(AOwner) {}

    QString Filter() const { return filter_; }
    void SetFilter(const QString& filter) { filter_ = filter; }
    QString FileName() const { return fileName_; }
    void SetFileName(const QString& name) { fileName_ = name; }
    // Shows the dialog; true, with FileName set, when the seller chose a file.
    bool Execute();

    // Answers every Execute with the file returned (none: cancelled); an empty
    // function shows the real dialog again.
    using Chooser = std::function<std::optional<QString>(const TOpenDialog& dialog)>;
    static void SetChooser(Chooser chooser);

private:
    QString filter_;
    QString fileName_;
};
