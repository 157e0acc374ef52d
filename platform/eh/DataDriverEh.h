#pragma once
// The link between a memory table and the data set it takes its rows from.
#include "TDataSet.h"

class TDataSetDriverEh : public TComponent {
public:
    explicit TDataSetDriverEh(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
    ~TDataSetDriverEh() override;

    // A provider freed first leaves the driver without one.
    TDataSet* ProviderDataSet() const { return provider_; }
    void SetProviderDataSet(TDataSet* value);

private:
    TDataSet* provider_ = nullptr;
    int observerId_ = 0;
};
