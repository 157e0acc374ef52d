#include "TForm3.h"
#include "MakeControls.h"
#include "ArchiveTransfer.h"
#include "Housekeeping.h"
#include "IniFiles.h"
#include "ListCondition.h"
#include "RenamedTemplates.h"
#include "Shell.h"
#include "StartUpdateCheck.h"
#include "TForm1.h"
#include "TimeBase.h"
#include <QFile>
#include <algorithm>
#include <cmath>

TForm3* Form3 = nullptr;
QString updateAnswer;

TForm3::TForm3(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form3"));
    SetCaption(QStringLiteral("数据已更改，正在保存..."));
    SetBorderStyle(bsDialog);
    SetBorderIcons(0);
    SetFormStyle(fsStayOnTop);
    SetColor(14929343);
    SetClientWidth(275);
    SetClientHeight(39);
    SetPosition(poScreenCenter);

    Label1 = makeLabel(this, this, "Label1", QString(), 16, 12);
    Button1 = new TButton(this);
    Button1->SetParent(this);
    Button1->SetCaption(QStringLiteral("OK"));
    Button1->SetBounds(100, 8, 75, 24);
    Button1->Hide();

    Timer1 = makeData<TTimer>(this, "Timer1");
    Timer1->SetInterval(300);
    Timer1->SetEnabled(false);
    Timer2 = makeData<TTimer>(this, "Timer2");
    Timer2->SetInterval(300);
    Timer2->SetEnabled(false);

    OnCreate = [this](TObject* s) { FormCreate(s); };
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };
    Timer2->OnTimer = [this](TObject* s) { Timer2Timer(s); };
}

namespace {
void setDefaultDateWindows(TForm1* f, TDateTime now)
{
    f->DateTimePicker1->SetDate(std::floor(now.Val()) - 6);
    f->DateTimePicker2->SetDate(f->DateTimePicker1->Date().Val() + 6);
    f->DateTimePicker3->SetDate(f->DateTimePicker1->Date());
    f->DateTimePicker4->SetDate(f->DateTimePicker2->Date());
}

// Printed orders go to the archive; archived orders leave the order database once
// their print time is more than the retention days old, counted in hour boundaries.
void archiveAndPurge(TForm1* f, TDateTime now)
{
    // Without the archive, or with one held or found damaged, the printed orders wait in
    // the order database, and none goes whose only copy may be in the file that fails.
    if (!f->ADOConnection1->Connected()) return;
    if (!transferPrintedOrdersAndReload()) return;

    // Counted in 64 bits, so that no number of days wraps round to a negative limit that
    // would delete orders printed minutes ago; days below 0 mean no more than 0.
    const qint64 hours = qint64(std::max(0, StrToInt(f->Edit20->Text()))) * 24;
    TADOQuery* purge = f->ADOQuery3;
    purge->SQL()->Clear();
    purge->SQL()->Add(QStringLiteral("delete from shou where outb=2 and datediff('h',printime,:star)>") + IntToStr(hours));
    purge->Parameters()->ParamByName(QStringLiteral("star"))->SetValue(now);
    purge->ExecSQL();
}

// The waiting orders not yet printed, in the pay-time order the settings ask for.
void openDefaultOrderList(TForm1* f)
{
    TColumnEh* timeColumn = f->DBGridEh1->Columns()->Items(3);
    if (f->sortAscending == 1) {
        f->listOrderBy = QStringLiteral(" order by pay_time,tid,orderno");
        timeColumn->Title()->SetSortMarker(smUpEh);
    } else {
        f->listOrderBy = QStringLiteral(" order by pay_time DESC,tid,orderno");
        timeColumn->Title()->SetSortMarker(smDownEh);
    }
    f->ComboBox5->SetItemIndex(0);
    f->listStatusCond = listcond::statusCond(QStringLiteral("等待发货"));
    f->listTimeCond = listcond::timeWindowCond(QStringLiteral("pay_time"), DateToStr(f->DateTimePicker1->Date()),
                                               f->ComboBox1->Text(), f->ComboBox2->Text(),
                                               DateToStr(f->DateTimePicker2->Date()), f->ComboBox3->Text(),
                                               f->ComboBox4->Text());
    f->listPrefix = listcond::plainHead + f->listTimeCond + f->listStatusCond;
    f->listTabCond = listcond::statusTabCond(1);
    f->listSql = f->listPrefix + f->listSearchCond + f->listTabCond;
    f->ADOQuery1->SQL()->Clear();
    f->ADOQuery1->SQL()->Add(f->listSql + f->listOrderBy);
    f->ADOQuery1->Open();
}

// Whether a database has an index: one made by an older build may lack it, and what
// the index serves would crawl.
bool hasIndex(TADOConnection* database, const QString& name)
{
    TADOQuery probe;
    probe.SetConnection(database);
    probe.SQL()->Add(QStringLiteral("select name from sqlite_master where type='index' and name='") + name + QLatin1Char('\''));
    probe.Open();
    return !probe.Eof();
}

// Shipped templates still under an old id: as rows of the shared database, or as
// files or printer settings of this PC's program folder that another PC's upgrade left
// behind.
bool holdsRenamedTemplates(TForm1* f)
{
    QStringList ids;
    const TIniFile settings(f->exeDir + QStringLiteral("rm.dba"));
    for (const RenamedTemplate& t : kRenamedTemplates) {
        const QString from = QString::fromLatin1(t.from);
        if (QFile::exists(f->exeDir + QStringLiteral("rept/") + from + QStringLiteral(".rmf")) &&
            !QFile::exists(f->exeDir + QStringLiteral("rept/") + QString::fromLatin1(t.to) + QStringLiteral(".rmf")))
            return true;
        if (!settingsLeftBehind(settings, t).isEmpty()) return true;
        ids << QLatin1Char('\'') + from + QLatin1Char('\'');
    }
    TADOQuery probe;
    probe.SetConnection(f->ADOConnection2);
    probe.SQL()->Add(QStringLiteral("select id from report where id in (") + ids.join(QLatin1Char(',')) + QLatin1Char(')'));
    probe.Open();
    return !probe.Eof();
}

// The start gave the order database's tables this build's columns and indexes; the
// archive's own indexes (by which the ship-flag sync finds its rows) and the shipped
// templates of an older install are brought up to date by the upgrade tool, in the
// background, while this start goes on.
void checkOrderTableLayout(TForm1* f)
{
    if ((!f->ADOConnection1->Connected() || hasIndex(f->ADOConnection1, QStringLiteral("shou_order_number"))) &&
        !holdsRenamedTemplates(f))
        return;
    startProgram(upgradeToolPath(f->exeDir), {QStringLiteral("3695"), f->ADOConnection2->DatabaseFile()}, f->exeDir, true);
}
}

void TForm3::FormCreate(TObject*)
{
    ownVersion = QStringLiteral("360");
    takeLatestVersion(this, false);
    const TDateTime now = timeBaseNow(Form1->serverTimeBase);
    setDefaultDateWindows(Form1, now);
    archiveAndPurge(Form1, now);
    openDefaultOrderList(Form1);
    checkOrderTableLayout(Form1);
    Form1->MemTableEh1->Open();
    // The update check runs on the version question's answer, now or when it comes.
    takeLatestVersion(this, true);
}

TForm3::~TForm3() { dropStartQuestions(); }

void TForm3::Button1Click(TObject*)
{
    Close();
    Button1->Hide();
}

void TForm3::showBusy(const QString& text)
{
    showText(text);
    Show();
    Repaint();
}

void TForm3::showNotice(const QString& text)
{
    Button1->Show();
    showText(text);
    Show();
}

void TForm3::showText(const QString& text)
{
    SetCaption(text);
    Label1->SetCaption(text);
    const int margin = 16;
    const int oldWidth = Width();
    SetClientWidth(std::max(275, Label1->Width() + 2 * margin));
    SetLeft(Left() - (Width() - oldWidth) / 2);
    Label1->SetLeft((ClientWidth() - Label1->Width()) / 2);
    if (Button1->Visible()) {
        // The notice: its text above the OK button.
        Label1->SetTop(8);
        Button1->SetBounds((ClientWidth() - Button1->Width()) / 2, Label1->Top() + Label1->Height() + 8, Button1->Width(),
                           Button1->Height());
        SetClientHeight(Button1->Top() + Button1->Height() + 8);
    } else {
        SetClientHeight(39);
        Label1->SetTop((ClientHeight() - Label1->Height()) / 2);
    }
}
