#pragma once
// Under ThreadSanitizer, makes QProcess start its children with fork(), which the
// checker follows, instead of the shared-memory clone it uses where the kernel offers
// process descriptors: the checker's runtime cannot follow that clone and aborts in
// the parent. Called first in main, before any thread starts; the children inherit it.
void StartChildrenByFork();
