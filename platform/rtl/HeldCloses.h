#pragma once
// A close asked for while the program is in the middle of something that must end
// whole: a wait for an outside service, or a write to a database. The close is held
// back and given again once nothing holds it any more, so the end of the program never
// cuts a request's answer or a transaction in half.

// While one of these exists on the user-interface thread, closing a window that was
// there before the first of them (the window system's close, the seller's ×) is held.
// A box opened meanwhile closes as usual: it must be answerable. When the last hold
// goes, each held window is closed again, once the thread is back in the event loop
// that ran the held work and no box stands above the window. Elsewhere (a worker
// thread, no application) a hold does nothing.
class CloseHold {
public:
    CloseHold();
    ~CloseHold();
    CloseHold(const CloseHold&) = delete;
    CloseHold& operator=(const CloseHold&) = delete;

private:
    bool counted_ = false;
};
