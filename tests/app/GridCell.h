#pragma once
// Typing into a grid cell as the seller does.
#include <QString>

class TDBGridEh;

// Opens the cell of `field` in the grid's row `recNo` and types `text` over its value.
// The cell stays open, as a click on a button that takes no focus leaves it.
void typeIntoCell(TDBGridEh* grid, int recNo, const QString& field, const QString& text);
