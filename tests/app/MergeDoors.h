#pragma once
// The two ways the program asks for a merge pass, from the seller's side.

// As an intake does after writing its rows (a download, an import): the pass on its
// worker; returns once the worker has ended and freed itself.
void runIntakeMergePass();
// Waits until the running worker has ended and freed itself.
void waitForMergeWorker();

// As the order editor does when the seller closes it with 确定: 修改订单 on the
// order at the grid's current row, 确定 with nothing changed, and the pass on the
// user-interface thread. Needs the editor window (Form10).
void closeEditorOnCurrentOrder();
