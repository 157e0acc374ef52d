#pragma once
// An import the program's end stopped: how far it got is kept in the note for the next
// start; when the folder cannot keep it, the seller is told before the windows go, so
// that it is not lost. Called on any thread: the box comes on the window thread.
#include "StoppedImport.h"

void keepForTheNextStart(const QString& programFolder, ImportStop stop);
