// The main window's waybill handlers that other subsystems call. The waybill
// subsystem fills them in; until then they do nothing.
#include "TForm1.h"

void TForm1::N12Click(TObject*) {}
int TForm1::waybserch() { return 1; }
