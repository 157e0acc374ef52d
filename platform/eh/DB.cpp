/*
 * Passes what a data set reports on to the controls listening to a data source. One observer
 * registration is held at a time, and a switch of data set is told to the listeners as Reloaded.
 */
#include "DB.h"
#include "SysUtils.h"

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource()
{
    if (dataSet_) dataSet_->removeObserver(observerId_);
    // Walks a copy, since a gone callback may come back into removeListener, as the grid's does
    // when it drops its source.
    const auto listeners = listeners_;
    for (const Listener& l : listeners)
        if (l.gone) l.gone();
}

void TDataSource::SetDataSet(TDataSet* value)
{
    if (value == dataSet_) return;
    if (dataSet_) dataSet_->removeObserver(observerId_);
    dataSet_ = value;
    if (dataSet_) observerId_ = dataSet_->addObserver([this](TDataChange change) { changed(change); });
    changed(TDataChange::Reloaded);
}

int TDataSource::addListener(std::function<void(TDataChange)> listener, std::function<void()> gone)
{
    listeners_.push_back({nextListenerId_, std::move(listener), std::move(gone)});
    return nextListenerId_++;
}

void TDataSource::removeListener(int id)
{
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void TDataSource::changed(TDataChange change)
{
    // A data set being freed is never reached again: the controls show nothing.
    if (change == TDataChange::Destroyed) dataSet_ = nullptr;
    const auto listeners = listeners_;   // a listener may remove itself
    for (const Listener& l : listeners) l.changed(change);
    // OnDataChange comes after the listeners, so its handler runs when the controls have already
    // taken the change in.
    if (change != TDataChange::StateChanged && change != TDataChange::Destroyed && change != TDataChange::UpdateRecord &&
        change != TDataChange::RowsAdded && OnDataChange)
        RunHandler([this] { OnDataChange(this, nullptr); });
}
