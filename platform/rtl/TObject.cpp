/*
 * Links components to their owner both ways: a new one joins the owner's list and a dying one
 * leaves it.
 */
#include "TObject.h"
#include <algorithm>

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner)
{
    if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (owner_) {
        auto& siblings = owner_->components_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

void TComponent::DestroyComponents()
{
    // The list is read afresh each round, because every delete shortens it and would invalidate an
    // iterator.
    while (!components_.empty()) {
        TComponent* last = components_.back();
        delete last;  // its destructor removes it from components_
    }
}

TComponent* TComponent::FindComponent(const QString& name) const
{
    for (TComponent* c : components_)
        if (c->Name().compare(name, Qt::CaseInsensitive) == 0) return c;
    return nullptr;
}
