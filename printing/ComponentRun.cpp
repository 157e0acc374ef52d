#include "ComponentRun.h"
#include "Dialogs.h"
#include "Forms.h"
#include "JetSql.h"
#include "TADODataSet.h"
#include "TField.h"

ComponentRun::ComponentRun(TDataSet* orders, TADOQuery* scratch, Dialog dialog)
    : orders_(orders), scratch_(scratch), dialog_(std::move(dialog))
{
}

void ComponentRun::recvcn(const QByteArray& utf8)
{
    noticeText = QString::fromUtf8(utf8);
    // Nothing is marked or shown from such a text; the seller learns why the run
    // stands still and can go on from the order it stopped at.
    if (!noticeReadable(noticeText)) {
        Application->MessageBox(QStringLiteral("打印组件的回复无法识别，请退出菜鸟打印组件后重新打开！"),
                                QStringLiteral("提示"), MB_OK);
        return;
    }
    if (componentMode == SettingsAsked) {
        if (noticeFailed(noticeText))
            return;
        dialog_.settingsRead(readPrinterSettings(noticeText));
    }
    if (componentMode != Preview) {
        if (noticeRendered(noticeText))
            rendered();
        return;
    }
    const QString address = noticePreviewImage(noticeText);
    if (!address.isEmpty())
        dialog_.showPreview(address);
}

void ComponentRun::taskSent(const QString& taskId)
{
    const auto value = [this](const char* column) { return orders_->FieldByName(QString::fromUtf8(column))->AsString(); };
    sent_.insert(taskId, {value("id"), value("tid"), orders_->FieldByName(QStringLiteral("ordercount"))->AsInteger()});
    lastTask_ = taskId;
    awaitingRender = true;
}

void ComponentRun::forgetTasks()
{
    sent_.clear();
    lastTask_.clear();
    awaitingRender = false;
}

// A notification answers the task it names; one that names none answers the task sent
// last. A task this run did not send (or no longer waits for) is not this run's.
void ComponentRun::rendered()
{
    QString task = noticeTaskId(noticeText);
    if (task.isEmpty())
        task = lastTask_;
    const auto order = sent_.constFind(task);
    if (order == sent_.cend())
        return;
    renderedSeen = 1;
    markPrinted(*order);
    sent_.erase(order);
    if (task != lastTask_)
        return;
    awaitingRender = false;
    if (componentMode == OneOrder)
        dialog_.ended();
    else if (componentMode == Batch && dialog_.advancing())
        advance();
}

// The rows of a merged order are marked together, printed ones included.
void ComponentRun::markPrinted(const SentOrder& order)
{
    const TDateTime now = dialog_.now();
    if (order.orderCount < 2) {
        // The list stands on the order sent last; an earlier order is found by its id.
        const int position = orders_->RecNo();
        const bool elsewhere = orders_->FieldByName(QStringLiteral("id"))->AsString() != order.id;
        if (elsewhere && !orders_->Locate(QStringLiteral("id"), order.id))
            return;
        orders_->Edit();
        orders_->FieldByName(QStringLiteral("快单打印"))->SetAsBoolean(true);
        TField* outb = orders_->FieldByName(QStringLiteral("outb"));
        if (outb->AsInteger() == 0)
            outb->SetAsInteger(1);
        orders_->FieldByName(QStringLiteral("printime"))->SetAsDateTime(now);
        orders_->Post();
        if (elsewhere)
            orders_->SetRecNo(position);
        return;
    }
    scratch_->SQL()->Clear();
    scratch_->SQL()->Add(QStringLiteral("update shou set 快单打印=true,outb=1,printime=:star where tid=")
                         + jet::quoteLiteral(order.tid));
    scratch_->Parameters()->ParamByName(QStringLiteral("star"))->SetValue(now);
    scratch_->ExecSQL();
}

bool ComponentRun::needsNumber() const
{
    const auto value = [this](const char* column) { return orders_->FieldByName(QString::fromUtf8(column))->AsString(); };
    return group == QStringLiteral("热敏")
        && ((value("目的地").isEmpty() && value("目的地编码").isEmpty()) || value("快递单号").isEmpty()
            || carrier != value("快递"));
}

void ComponentRun::resume()
{
    if (awaitingRender) {
        dialog_.sendOrder(dialog_.printer());
    } else if (halted) {
        halted = false;
        sendFromCurrent();
    } else {
        advance();
    }
}

void ComponentRun::advance()
{
    orders_->Next();
    sendFromCurrent();
}

// Sends the ticked order the list stands on, or the next one; an order whose number
// request fails is passed over, and a request that must halt the run stops it where
// it stands.
void ComponentRun::sendFromCurrent()
{
    while (!orders_->Eof()) {
        if (orders_->FieldByName(QStringLiteral("gid"))->AsInteger() == 1) {
            NumberResult result = NumberObtained;
            if (needsNumber()) {
                result = dialog_.requestNumber();
                if (result == NumberHalts) {
                    halted = true;
                    dialog_.numberHalted();
                    return;
                }
            }
            ++sentCount;
            if (result != NumberSkipsOrder) {
                dialog_.progress(QString::number(sentCount) + QStringLiteral(" / ") + QString::number(tickedCount));
                parcelNumber = orders_->FieldByName(QStringLiteral("快递单号"))->AsString();
                dialog_.sendOrder(dialog_.printer());
                return;
            }
        }
        orders_->Next();
    }
    dialog_.ended();
}
