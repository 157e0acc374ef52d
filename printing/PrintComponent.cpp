#include "PrintComponent.h"
#include "WebPages.h"
#include "ComponentNotice.h"
#include "Dialogs.h"
#include "Forms.h"
#include "Registry.h"
#include "ServiceAddress.h"
#include "Shell.h"
#include <QDir>
#include <QTcpSocket>
#include <QUrl>

namespace {
const QString programName = QStringLiteral("CNPrintClient.exe");

QString installedPath()
{
    return RegReadString(HKEY_LOCAL_MACHINE, QLatin1String(PrintComponent::appPathsKey), QString());
}
// The folder of the installed program: its path cut before the program's name.
QString folderOf(const QString& path) { return path.left(path.indexOf(QStringLiteral("CNPrintClient"))); }
}

PrintComponent::PrintComponent(Receiver receiver) : receiver_(std::move(receiver)) {}

PrintComponent::~PrintComponent() = default;

// The component answers on its service port only while it runs.
bool PrintComponent::running() const
{
    const QUrl url(address);
    QTcpSocket probe;
    probe.connectToHost(url.host(), quint16(url.port(13528)));
    return probe.waitForConnected(1000);
}

// The link is opened anew, never replaced: a send made while a notification is being
// handled must not pull the link that delivers it from under it.
void PrintComponent::bind()
{
    if (!link_)
        link_ = std::make_unique<PrinterLink>();
    link_->initPrinterManager(address);
    link_->setRecvDataCallback(receiver_);
}

bool PrintComponent::initcn()
{
    if (!previewDir_.isEmpty())
        return true;
    const QString path = installedPath();
    if (path.isEmpty()) {
        if (Application->MessageBox(
                QStringLiteral("尚未安装阿里菜鸟打印组件，是否下载安装？如不安装可换其它模板用自带组件打印。"),
                QStringLiteral("提示"), MB_YESNO) == IDYES)
            openWebPage(ServiceAddress(Service::PrintSetup) + QStringLiteral("waybill-print/client/CNPrintSetup.exe"));
        return false;
    }
    const QString folder = folderOf(path);
    if (!running()) {
        startProgram(folder + programName, {}, folder, false);
        Application->MessageBox(QStringLiteral("阿里菜鸟打印组件未启动，现已启动，请重试！"), QStringLiteral("提示"), MB_OK);
        return false;
    }
    previewDir_ = folder + QStringLiteral("output");
    if (!link_)
        bind();
    return true;
}

bool PrintComponent::send(const QString& command)
{
    return link_ && link_->sendMessage(command.toUtf8()) >= 0;
}

bool PrintComponent::sendWithRecovery(const QString& task, const QString& onReopen)
{
    if (send(task))
        return true;
    bind();
    if ((onReopen.isEmpty() || send(onReopen)) && send(task))
        return true;
    const QString folder = folderOf(installedPath());
    if (running()) {
        Application->MessageBox(QStringLiteral("请右键点击屏幕右下角菜鸟打印组件将其退出后重新打开！"), QStringLiteral("提示"), MB_OK);
    } else {
        startProgram(folder + programName, {}, folder, false);
        Application->MessageBox(QStringLiteral("菜鸟打印组件未启动，现已启动，请重试！"), QStringLiteral("提示"), MB_OK);
    }
    return false;
}

void PrintComponent::showPreview(const QString& address) const
{
    // The address comes from the component's notice: a name that climbs out of its
    // output folder is no preview picture and opens nothing.
    const QString folder = QDir::cleanPath(previewDir_) + QLatin1Char('/');
    const QString picture = QDir::cleanPath(folder + previewImageFile(address));
    if (!picture.startsWith(folder)) return;
    openWebPage(picture);
}
