// The self-update road: the update button (or the start-up check) shows the update
// window, Form3's Timer2 downloads app.zip and unpacks and checks the program's files
// apart, and Timer1 hands over to the new upgrade tool, which puts them in place once
// the program has ended. The running program's files stay untouched until then.
#include "Dialogs.h"
#include "Gbk.h"
#include "Housekeeping.h"
#include "IdHTTP.h"
#include "Program.h"
#include "ServiceAddress.h"
#include "TForm1.h"
#include "TForm22.h"
#include "TForm3.h"
#include "UpdatePackage.h"
#include "WebPages.h"
#include "WritablePlaces.h"
#include <QFile>

void TForm1::SpeedButton35Click(TObject*)
{
    Panel38->Hide();
    // Without the download host no version was asked for: that is no "latest".
    if (const QString key = unsetServiceKey(ServiceAddress(Service::Download)); !key.isEmpty()) {
        ShowMessage(unsetServiceMessage(key));
        return;
    }
    // The start asks the host once; one filled in since, silent then, or not answered
    // yet, is asked now, while the seller waits: an unreachable host must not hold the
    // seller long. A version that cannot be learned is no "latest" either: the seller is
    // told so.
    if (Form3->latestVersion.isEmpty()) {
        TIdHTTP http;
        http.SetConnectTimeout(3000);
        http.SetTimeout(5000);
        const std::optional<QString> offered = fetchLatestVersion(http, latestVersionAddress());
        if (!offered) {
            Application->MessageBox(requestFailureMessage(ServiceAddress(Service::Download),
                                                          QStringLiteral("数据获取失败！请检查网络是否已连接？")),
                                    QStringLiteral("提示"), MB_OK);
            return;
        }
        Form3->latestVersion = *offered;
    }
    const QString latest = Form3->latestVersion;
    if (latest.isEmpty() || StrToInt(Form3->ownVersion) >= StrToInt(latest)) {
        Application->MessageBox(QStringLiteral("已是最新版本，无需升级！"), QStringLiteral("提示"), MB_OK);
        return;
    }
    Form3->showBusy(QStringLiteral("正在下载，请耐心等待..."));
    removeOldUpdateFiles(Form1->exeDir);
    Form3->Timer2->SetEnabled(true);
}

namespace {
// The busy window goes, whichever road opened it; the start-up road kept the login
// hidden, and the splash hands over to it after all.
void endFailedUpdate()
{
    Form3->Hide();
    if (Form22->updatePending != 1) return;
    Form22->updatePending = 0;
    Form22->Timer1->SetEnabled(true);
}

// Both addresses failed. Without a reinstall page there is no address to send the
// seller to: the line of services.ini to fill is named instead.
void downloadFailed()
{
    const QString page = ServiceAddress(Service::Reinstall);
    if (const QString key = unsetServiceKey(page); !key.isEmpty()) {
        ShowMessage(QStringLiteral("下载更新包失败！") + unsetServiceMessage(key));
    } else {
        ShowMessage(QStringLiteral("下载更新包失败，请到打开网址") + page + QStringLiteral("下载软件重新安装！"));
        openWebPage(page);
    }
    endFailedUpdate();
}
}

void TForm3::Timer2Timer(TObject*)
{
    Timer2->SetEnabled(false);
    // The package is saved and unpacked in the program folder: a folder the seller cannot
    // write is named before the download, not blamed on the network afterwards.
    if (const QStringList places = unwritablePlacesForUpdate(Form1->exeDir); !places.isEmpty()) {
        ShowMessage(cannotWriteMessage(places, QStringLiteral("无法下载更新包"), QStringLiteral("重新升级")));
        endFailedUpdate();
        return;
    }

    TIdHTTP* http = Form1->IdHTTP1;
    QByteArray archive;
    try {
        archive = http->Download(ServiceAddress(Service::Download) + QStringLiteral("files/app.zip"));
    } catch (const Exception&) {
        // The relay names another address of the same archive.
        QByteArray address;
        try {
            address = http->Post(Form1->Label61->Caption() + QStringLiteral("noticeb.jsp"), QByteArray());
        } catch (const Exception&) {
        }
        try {
            archive = http->Download(Trim(fromGbk(address)));
        } catch (const Exception&) {
            downloadFailed();
            return;
        }
    }
    // The package is only unpacked: the upgrade tool works from the checked files alone.
    // It goes as soon as it is unpacked or refused, so that nothing of its size stays in
    // the folder; one cut short by a kill goes at the next start (update::removeLeftovers).
    const QString package = update::packagePath(Form1->exeDir);
    const bool saved = update::savePackage(package, archive);
    QString error;
    // Nothing of the running program changes unless the whole archive checks out.
    const bool staged = saved && update::stage(Form1->exeDir, package, &error);
    QFile::remove(package);
    if (!saved) {
        // A full disk: the archive never arrived, so nothing must be unpacked.
        downloadFailed();
        return;
    }
    if (!staged) {
        ShowMessage(QStringLiteral("更新包不完整或已损坏，本次未能更新，程序保持原样！"));
        endFailedUpdate();
        return;
    }
    Timer1->SetEnabled(true);
}

void TForm3::Timer1Timer(TObject*)
{
    if (!QFile::exists(upgradeToolPath(Form1->exeDir))) return;
    // The archiver may still be writing the tool, which then cannot be started yet: the
    // program keeps running and the next tick tries again.
    if (!startUpgradeTool(programMark(), Form1->exeDir)) return;
    Timer1->SetEnabled(false);
    // The library closes its connection to the order database before the files change.
    if (Form1->taskKeysFn) Form1->taskKeys(0, 0, QStringLiteral("0"), QString(), 0, 0, 0);
    // The end without the close query: nothing is asked and no setting is written.
    Application->Terminate();
}
