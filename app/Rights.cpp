/*
 * Answers a rights question from the current row of Form16's user table and refuses by itself, so
 * a caller only has to return on false.
 */
#include "Rights.h"
#include "Dialogs.h"
#include "TForm16.h"

namespace {
// The column of the users table that holds the right.
const char* rightColumn(Right right)
{
    switch (right) {
    case Right::odedit: return "odedit";
    case Right::mbedit: return "mbedit";
    case Right::sysedit: return "sysedit";
    case Right::useredit: return "useredit";
    }
    // Only a value outside the enumeration gets here.
    return "";
}
}

bool hasRight(Right right)
{
    if (Form16->MemTableEh1->FieldByName(QString::fromLatin1(rightColumn(right)))->AsBoolean()) return true;
    refuseRight();
    return false;
}

void refuseRight() { ShowMessage(QStringLiteral("无此权限，请用主账号登录！")); }
