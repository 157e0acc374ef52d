// The library's two entry points, the only calls between tessdesk and print. No
// exception may cross them: the host is C code as far as these are concerned.
#include "GatewayDigest.h"
#include "OrderDatabaseTrouble.h"
#include "TForm1.h"
#include "Dialogs.h"
#include "ProgramDir.h"
#include <QFileInfo>
#include <cstdint>
#include <dlfcn.h>
#include <exception>

namespace {
// The library answers for the folder it lies in, whatever program loaded it.
void bindProgramFolder()
{
    static bool bound = false;
    if (bound) return;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&bindProgramFolder), &info) && info.dli_fname)
        setExeDirOverride(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + QLatin1Char('/'));
    bound = true;
}

void showFailure(const QString& message)
{
    try {
        ShowMessage(message);
    } catch (...) {
    }
}

int32_t runTask(int32_t kind, int32_t tplRow, const char* text1, const char* text2, int32_t shopRow, int32_t dpi,
                uint32_t timeLo, uint32_t timeHi)
{
    if (kind == 20) {
        // The library's message boxes carry the program's title, as the program's own do.
        Application->SetTitle(QStringLiteral("Tessaly"));
        // The windows are kept across kind 20 calls: their state lives on, and the
        // connection is made again to the folder now named.
        if (!Form1) Form1 = new TForm1(nullptr);
        Form1->storeCall(kind, tplRow, text1, text2, shopRow, dpi, timeLo, timeHi);
        if (!Form2) Form1->createBatchDialog();
        Form1->FormCreate(Form1);
        return 0;
    }
    // Before kind 20 there is nothing to store into and no job to run.
    if (!Form1) return 0;
    Form1->storeCall(kind, tplRow, text1, text2, shopRow, dpi, timeLo, timeHi);
    if (kind > 20) Form1->prepareJob();
    if (kind == 0) Form1->ADOConnection1->SetConnected(false);
    if (kind == 21 || kind == 24) Form1->Button1->Click();
    else if (kind == 22 || kind == 25) Form1->Button2->Click();
    else if (kind == 23 || kind == 26) Form1->Button3->Click();
    else if (kind > 26) Form1->Button4->Click();
    return Form1->taskResult;
}
}

extern "C" {

__attribute__((visibility("default"))) int32_t TaskKeys(int32_t kind, int32_t tplRow, const char* text1,
                                                        const char* text2, int32_t shopRow, int32_t dpi,
                                                        uint32_t timeLo, uint32_t timeHi)
{
    try {
        bindProgramFolder();
        return runTask(kind, tplRow, text1, text2, shopRow, dpi, timeLo, timeHi);
    } catch (const DatabaseTrouble& trouble) {
        // A step that read or wrote nothing past the trouble: the file in plain words. Met
        // before the windows stood, there is no connection to name the file by.
        showFailure(Form1 ? orderDatabaseNotice(trouble, Form1->ADOConnection1) : QStringLiteral("打印组件出错！"));
    } catch (const Exception& e) {
        showFailure(e.Message());
    } catch (const std::exception& e) {
        showFailure(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        showFailure(QStringLiteral("打印组件出错！"));
    }
    return 0;
}

__attribute__((visibility("default"))) const char* md5Basegw(const char*, const char* content, const char*)
{
    static QByteArray result;
    try {
        bindProgramFolder();
        result = gatewayDigest(content ? QByteArray(content) : QByteArray());
    } catch (...) {
        result.clear();
    }
    return result.constData();
}
}
