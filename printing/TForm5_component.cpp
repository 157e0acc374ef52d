// The print dialog's road through the local print component: the printer settings it
// keeps for each printer, the start of a run over one or every ticked order, pause and
// continue, and 完成 at the end of a run.
#include "Dialogs.h"
#include "ServiceAddress.h"
#include "WaybillSenders.h"
#include "Forms.h"
#include "GatewayPrintData.h"
#include "OrderHeadRow.h"
#include "PrintDataRequest.h"
#include "PrintSetup.h"
#include "PrintOffsets.h"
#include "PrinterSettings.h"
#include "TADODataSet.h"
#include "TForm1.h"
#include "TForm12.h"
#include "TForm2.h"
#include "TForm29.h"
#include "TForm5.h"
#include "TField.h"
#include "TimeBase.h"
#include "WaybillChannel.h"

namespace {
QString shopField(const char* name) { return Form1->ADOTable1->FieldByName(QString::fromUtf8(name))->AsString(); }
QString orderField(const char* name) { return Form1->ADOQuery1->FieldByName(QString::fromUtf8(name))->AsString(); }

// An offset box in centimetres; a box that holds no number counts as nought, as the
// offsets were checked before any run starts.
double centimetres(TEdit* edit) { return offsetFromText(edit->Text()).value_or(0) / 10000.0; }

// The program's time in whole seconds.
qint64 programSeconds() { return Form1->serverTimeBase + qint64(tickCount64() / 1000); }

}  // namespace

bool TForm5::initcn(int) { return component_->initcn(); }

bool TForm5::componentTemplate() const
{
    return Form1->templateFile.contains(QStringLiteral("cn"))
           || (Form1->printKind == 0 && Form2->field("group") == QStringLiteral("热敏")
               && Form2->MemTableEh1->FieldByName(QStringLiteral("zjid"))->AsInteger() >= 1);
}

ComponentRun::Dialog TForm5::runDialog()
{
    ComponentRun::Dialog d;
    d.settingsRead = [this](const PrinterSettingsReply& reply) { settingsRead(reply); };
    d.showPreview = [this](const QString& address) { component_->showPreview(address); };
    d.advancing = [this] { return Visible() && BitBtn2->Caption() == QStringLiteral("暂停"); };
    d.requestNumber = [this] { return requestNumber(); };
    d.numberHalted = [] { Form1->ADOTable1->SetRecNo(Form12->shopRecNo); };
    d.sendOrder = [this](const QString& printer) { prewcn(printer); };
    d.printer = [this] { return ComboBox1->Text(); };
    d.progress = [this](const QString& text) { Label7->SetCaption(text); };
    d.ended = [this] { runEnded(); };
    d.now = [] { return timeBaseNow(Form1->serverTimeBase); };
    return d;
}

PrinterConfigValues TForm5::configValues() const
{
    return {ComboBox1->Text(), CheckBox1->Checked(), logoCount_, centimetres(Edit1), centimetres(Edit2)};
}

void TForm5::FormShow(TObject*)
{
    restoreButtons();
    run_->renderedSeen = 2;
    if (!componentTemplate()) return;
    componentMode = ComponentRun::SettingsAsked;
    component_->send(getPrinterConfigCommand(ComboBox1->Text()));
}

// Every print starts from the dialog's own buttons, however the last one ended.
void TForm5::restoreButtons()
{
    BitBtn1->SetCaption(QStringLiteral("应用"));
    BitBtn2->SetCaption(QStringLiteral("确定"));
    BitBtn3->SetEnabled(true);
    SpeedButton4->SetEnabled(true);
    panel86->Show();
    Panel2->Show();
}

void TForm5::settingsRead(const PrinterSettingsReply& reply)
{
    logoCount_ = reply.logoCount;
    // Ticking the box sends the logos straight back, as the seller's own tick does.
    if (logoCount_ == 2 && !CheckBox1->Checked()) CheckBox1->SetChecked(true);
    if (reply.horizontalOffsetCm) Edit2->SetText(offsetText(*reply.horizontalOffsetCm));
    if (reply.verticalOffsetCm) Edit1->SetText(offsetText(*reply.verticalOffsetCm));
}

void TForm5::CheckBox1Click(TObject*)
{
    componentMode = ComponentRun::SettingsSent;
    component_->send(setPrinterConfigCommand(PrinterConfigSender::LogoBox, configValues()));
}

void TForm5::BitBtn1Click(TObject*)
{
    if (BitBtn1->Caption() == QStringLiteral("完成")) {
        restoreButtons();
        run_->closeRun();
        Form1->ADOTable1->SetRecNo(Form12->shopRecNo);
        const bool wanted = (shopField("ver") == QStringLiteral("1") && Form1->TabControl2->TabIndex() == 1
                             && !Form29->CheckBox1->Checked())
                            || Form1->CheckBox48->Checked();
        if (wanted) {
            Form29->SetTag(0);
            Form29->ShowModal();
        } else {
            Form1->keepRowReload();
        }
        Close();
        return;
    }
    // Without a component (a print-library template) only the file is written.
    componentMode = ComponentRun::SettingsSent;
    component_->send(setPrinterConfigCommand(PrinterConfigSender::Apply, configValues()));
    storeOffsets(CheckBox1->Checked() ? 1 : 0);
}

ComponentRun::NumberResult TForm5::requestNumber()
{
    Form1->numberFetchMode = 2;
    Form12->SpeedButton5->Click();
    Form1->numberFetchMode = 0;
    return ComponentRun::NumberResult(Form1->numberFetchResult);
}

void TForm5::runEnded()
{
    panel86->Hide();
    Panel2->Hide();
    BitBtn1->SetCaption(QStringLiteral("完成"));
}

void TForm5::startComponentRun()
{
    // The component takes a task without a printer for a preview: nothing would print.
    if (ComboBox1->Text().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("请选择打印机！"));
        return;
    }
    run_->renderedSeen = 0;
    run_->closeRun();
    run_->halted = false;
    run_->group = Form2->field("group");
    run_->carrier = Form2->field("name");
    componentMode = ComponentRun::SettingsSent;
    runSettings_ = setPrinterConfigCommand(PrinterConfigSender::RunStart, configValues());
    component_->send(runSettings_);
    if (!accountChecked()) return;

    TADOQuery* orders = Form1->ADOQuery1;
    if (tickedCount < 2) {
        componentMode = ComponentRun::OneOrder;
        Form1->SetPrinterA();
        moveToOrderHead();
        Form1->MemTableEh1->SetRecNo(orders->RecNo());
        if (needsNumber() && !numberObtained()) return;
        if (parcelNumber.isEmpty() || parcelNumber == QStringLiteral("nall"))
            parcelNumber = orderField("快递单号").trimmed();
        prewcn(ComboBox1->Text());
        return;
    }

    BitBtn2->SetCaption(QStringLiteral("暂停"));
    BitBtn3->SetEnabled(false);
    run_->sentCount = 1;
    componentMode = ComponentRun::Batch;
    Form12->shopRecNo = Form1->ADOTable1->RecNo();
    // Numbers are drawn on the shop that holds the e-waybill authorisation.
    if (shopField("密码") != QStringLiteral("1"))
        Form1->ADOTable1->Locate(QStringLiteral("密码"), QStringLiteral("1"), Form1->locateOpts);
    Form1->MemTableEh1->SetRecNo(orders->RecNo());
    if (needsNumber()) {
        if (!ownAccountWithoutSubscription(Form2->field("numbo"), shopField("快递"))
            && shopField("快递") != Form2->field("code")) {
            Form1->numberFetchResult = 1;
            Form1->N3Click(BitBtn2);
            return;
        }
        // The run halts where it stands: 暂停 and 继续 ask again, 取消 leaves it.
        const ComponentRun::NumberResult result = requestNumber();
        if (result == ComponentRun::NumberHalts) {
            run_->sentCount = 0;
            run_->halted = true;
            return;
        }
        // An order the request passes over (a refund) prints no waybill without a number.
        if (result == ComponentRun::NumberSkipsOrder) {
            run_->advance();
            return;
        }
    }
    parcelNumber = orderField("快递单号").trimmed();
    prewcn(ComboBox1->Text());
}

void TForm5::prewcn(const QString& printer)
{
    TaskTemplate tmpl{Form2->field("code"), Form2->field("did"), Form2->field("cmid"), Form2->field("numbo")};
    PrintTaskInput in{rowValues(Form1->ADOQuery1), rowValues(Form1->ADOTable1), tmpl, parcelNumber, printer,
                      run_->newTaskId(programSeconds() + run_->sentCount), &printData_, {}};
    // Own-account ("KT") templates print their further parcels with plain data.
    if (tmpl.numbo == QStringLiteral("OT"))
        in.fetch = gatewayPrintDataFetch(shopField("sesst"), tmpl.code);
    else if (tmpl.numbo != QStringLiteral("KT"))
        in.fetch = relayPrintDataFetch(Form1->IdHTTP1, Form1->Label61->Caption(), shopField("sess"), tmpl.code);
    const PrintTask task = composePrintTask(in);
    // A task that could not go out is this order's all the same: 继续 sends it again.
    if (!printer.isEmpty()) run_->taskSent(QString::number(in.taskId), task.documentId);
    if (task.status == PrintTask::NetworkFailed) {
        const QString url = tmpl.numbo == QStringLiteral("OT") ? gatewayUrl() : Form1->Label61->Caption();
        Application->MessageBox(requestFailureMessage(url, QStringLiteral("请检查网络是否已连接？")), QStringLiteral("提示信息"), MB_OK);
        return;
    }
    if (task.status == PrintTask::NoPrintData) {
        // Another order's print data would print the wrong parcel's waybill.
        Application->MessageBox(QStringLiteral("该订单没有电子面单打印数据，请重新获取单号后再打印！"),
                                QStringLiteral("提示信息"), MB_OK);
        return;
    }
    component_->sendWithRecovery(task.text, printer.isEmpty() ? QString() : runSettings_);
}
