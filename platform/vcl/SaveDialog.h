#pragma once
// The file-save dialog; filters as TOpenDialog writes them. It only chooses a name:
// whether an existing file may be replaced is the caller's question. Tests install a
// chooser that answers in place of the seller.
#include "TObject.h"
#include <QString>
#include <functional>
#include <optional>

class TSaveDialog : public TComponent {
public:
    explicit TSaveDialog(TComponent* AOwner = nullptr) : TComponent(AOwner) {}

    QString Filter() const { return filter_; }
    void SetFilter(const QString& filter) { filter_ = filter; }
    QString FileName() const { return fileName_; }
    void SetFileName(const QString& name) { fileName_ = name; }
    QString DefaultExt() const { return defaultExt_; }
    void SetDefaultExt(const QString& ext) { defaultExt_ = ext; }
    // Shows the dialog; true, with FileName set, when the seller chose a name.
    bool Execute();

    using Chooser = std::function<std::optional<QString>(const TSaveDialog& dialog)>;
    static void SetChooser(Chooser chooser);

private:
    QString filter_;
    QString fileName_;
    QString defaultExt_;
};
