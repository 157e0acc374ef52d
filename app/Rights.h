#pragma once
// The rights of the user who logged in. Every guarded action asks here first:
//     if (!hasRight(Right::sysedit)) return;
// The flags are read from the logged-in user's row, which the users window keeps
// current in its copy of the users while it is closed.

enum class Right { odedit, mbedit, sysedit, useredit };

// True when the logged-in user holds the right; otherwise refuses (below) and
// answers false.
bool hasRight(Right right);

// Tells the user "无此权限，请用主账号登录！".
void refuseRight();
