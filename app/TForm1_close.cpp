// The main window's close query: the orderly end of the program.
#include "Dialogs.h"
#include "SettingsFile.h"
#include "TForm1.h"

void TForm1::FormCloseQuery(TObject*, bool& CanClose)
{
    if (Application->MessageBox(QStringLiteral("确定要退出程序吗？"), QStringLiteral("提示信息"), MB_YESNO) != IDYES) {
        CanClose = false;
        return;
    }
    if (taskKeysFn) taskKeys(0, 0, QStringLiteral("0"), QString(), 0, 0, 0);
    // The settings are written as the profile functions write them: a file that cannot
    // be written does not keep the program from ending, but the seller is told.
    try {
        SharedIniFile settings;
        writeSettings();
        if (filterWordsChanged == 1 || itemFormatChanged == 1) setsave();
        iniFile->UpdateFile();
    } catch (const Exception& e) {
        showExceptionDialog(e.Message());
    }
    ADOConnection1->Close();
    Application->Terminate();
}
