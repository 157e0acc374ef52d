#include "ComponentRun.h"
#include "Dialogs.h"
#include "Forms.h"
#include "MarkPrinted.h"
#include "NumberWanted.h"
#include "TADODataSet.h"
#include "TField.h"
#include <algorithm>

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
    // In every mode: a print the seller cancelled may still come out while a preview
    // or the printer settings are open, and its order is printed all the same.
    if (noticeRendered(noticeText))
        rendered();
    if (componentMode != Preview)
        return;
    const QString address = noticePreviewImage(noticeText);
    if (!address.isEmpty())
        dialog_.showPreview(address);
}

qint64 ComponentRun::newTaskId(qint64 proposed)
{
    lastTaskId_ = std::max(proposed, lastTaskId_ + 1);
    return lastTaskId_;
}

void ComponentRun::taskSent(const QString& taskId, const QString& documentId)
{
    sent_.insert(taskId, {orders_->FieldByName(QStringLiteral("id"))->AsInteger(),
                          orders_->FieldByName(QStringLiteral("tid"))->AsString(),
                          orders_->FieldByName(QStringLiteral("ordercount"))->AsInteger(), documentId, run_});
    lastTask_ = taskId;
    awaitingRender = true;
}

void ComponentRun::closeRun()
{
    ++run_;
    lastTask_.clear();
    awaitingRender = false;
}

// A notification answers the task it names (one that names none, the task sent last),
// and only when it speaks of the document that task printed. It marks that task's
// order; only the answer to the task the run sent last moves the run on.
void ComponentRun::rendered()
{
    const QString task = noticeTaskId(noticeText).value_or(lastTask_);
    const auto found = sent_.constFind(task);
    if (found == sent_.cend() || !noticeSpeaksOf(noticeText, found->document))
        return;
    const SentOrder order = *found;
    sent_.erase(found);
    markPrinted(order);
    if (order.run != run_)
        return;
    renderedSeen = 1;
    if (task != lastTask_)
        return;
    awaitingRender = false;
    if (componentMode == OneOrder)
        dialog_.ended();
    else if (componentMode == Batch && dialog_.advancing())
        advance();
}

void ComponentRun::markPrinted(const SentOrder& order)
{
    const TDateTime now = dialog_.now();
    if (order.orderCount > 1) {
        markMergedRowsPrinted(scratch_, order.tid, now);
        return;
    }
    // The list stands on the order sent last; an earlier order is found by its id, and
    // one the list no longer holds is marked in the table.
    const int position = orders_->RecNo();
    const bool elsewhere = orders_->FieldByName(QStringLiteral("id"))->AsInteger() != order.id;
    if (elsewhere && !orders_->Locate(QStringLiteral("id"), order.id)) {
        markRowPrinted(scratch_, order.id, now);
        return;
    }
    orders_->Edit();
    orders_->FieldByName(QStringLiteral("快单打印"))->SetAsBoolean(true);
    TField* outb = orders_->FieldByName(QStringLiteral("outb"));
    if (outb->AsInteger() == 0)
        outb->SetAsInteger(1);
    orders_->FieldByName(QStringLiteral("printime"))->SetAsDateTime(now);
    orders_->Post();
    if (elsewhere)
        orders_->SetRecNo(position);
}

bool ComponentRun::needsNumber() const
{
    return electronicNumberWanted(group, carrier, numberMarksOf(orders_));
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
