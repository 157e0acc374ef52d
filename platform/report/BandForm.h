#pragma once
// Asks for a new band: its kind, the data set a master data band runs over, its height.
#include "Forms.h"
#include "Report.h"
#include "StdCtrls.h"

class BandForm : public TForm {
public:
    BandForm(TComponent* AOwner, const QStringList& dataSets);

    TComboBox* KindBox;
    TComboBox* DataSetBox;
    TEdit* HeightEdit;
    TButton* OkButton;
    TButton* CancelButton;

    BandKind Kind() const { return BandKind(KindBox->ItemIndex()); }
    QString DataSet() const { return Kind() == BandKind::MasterData ? DataSetBox->Text() : QString(); }
    int HeightUm() const { return height_; }

private:
    int height_ = 0;
};
