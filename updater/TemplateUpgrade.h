#pragma once
// Bringing the shipped print templates of an older install to the ones this build
// ships, keeping what the seller changed in them.
#include <QString>

// For each template this build ships, the seller's file in `folder`rept/ (under its
// old id where the template was renamed) becomes the shipped one with the seller's
// changes laid over it: what differs between the seller's file and the pristine copy
// it was shipped as (<id>.rmo) is kept, view by view and field by field (positions,
// sizes, fonts, texts), with the views the seller added or deleted and the page
// settings. A field counts as changed only when its value differs from the pristine
// copy's, a field the copy leaves out counting at its default: a designer save writes
// every field, and one saved at the old default gives way to a repaired value. A template the seller never changed becomes the shipped one; one whose
// changes cannot be told (no readable pristine copy) is kept as it is, under its new
// id where it was renamed. The rm.dba settings a renamed template left under its old
// name (RenamedTemplates.h) are carried to its new one, whatever its files under the
// new id are. Old files stay in place; each file is replaced by
// an atomic rename. False with `error` when a file cannot be written.
bool upgradeShippedTemplates(const QString& folder, QString* error);
