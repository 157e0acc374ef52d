#pragma once
// The real message box the dialog host shows when no script answers a request.
#include "Dialogs.h"
#include <memory>

class QMessageBox;
class QWidget;

std::unique_ptr<QMessageBox> makeMessageBox(const DialogRequest& request, QWidget* parent);
