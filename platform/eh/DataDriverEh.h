#pragma once
// The link between a memory table and the data set it takes its rows from.
#include "TDataSet.h"

class TDataSetDriverEh : public TComponent {
public:
    explicit TDataSetDriverEh(TComponent* AOwner = nullptr) : TComponent(AOwner) {}

    TDataSet* ProviderDataSet() const { return provider_; }
    void SetProviderDataSet(TDataSet* value) { provider_ = value; }

private:
    TDataSet* provider_ = nullptr;
};
