/*
 * Keeps at most one observer registered, on the current provider; when that provider is destroyed
 * first, the callback clears the pointer.
 */
#include "DataDriverEh.h"

TDataSetDriverEh::~TDataSetDriverEh() { SetProviderDataSet(nullptr); }

void TDataSetDriverEh::SetProviderDataSet(TDataSet* value)
{
    if (value == provider_) return;
    if (provider_) provider_->removeObserver(observerId_);
    provider_ = value;
    if (provider_) {
        observerId_ = provider_->addObserver([this](TDataChange change) {
            if (change == TDataChange::Destroyed) provider_ = nullptr;
        });
    }
}
