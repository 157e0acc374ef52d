#pragma once
// Asks for a band's kind, the data set a master data band runs over and its height:
// of a new band, or of one the designer changes.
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

    // Shows the band's own values, to be changed.
    void SetBand(const ReportBand& band);

    BandKind Kind() const { return BandKind(KindBox->ItemIndex()); }
    QString DataSet() const { return Kind() == BandKind::MasterData ? DataSetBox->Text() : QString(); }
    int HeightUm() const { return height_; }

private:
    int height_ = 0;
};
