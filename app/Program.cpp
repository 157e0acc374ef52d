#include "Program.h"
#include "Dialogs.h"
#include "Housekeeping.h"
#include "ProgramDir.h"
#include "SingleInstance.h"
#include "StartUpdateCheck.h"
#include "TForm1.h"
#include "TForm10.h"
#include "TForm11.h"
#include "TForm12.h"
#include "TForm13.h"
#include "TForm14.h"
#include "TForm15.h"
#include "TForm16.h"
#include "TForm17.h"
#include "TForm18.h"
#include "TForm19.h"
#include "TForm2.h"
#include "TForm20.h"
#include "TForm21.h"
#include "TForm22.h"
#include "TForm24.h"
#include "TForm27.h"
#include "TForm28.h"
#include "TForm29.h"
#include "TForm3.h"
#include "TForm30.h"
#include "TForm31.h"
#include "TForm4.h"
#include "TForm5.h"
#include "TForm6.h"
#include "TForm7.h"
#include "TForm8.h"
#include "TForm9.h"
#include "TFormqr.h"
#include "TMyThreadb.h"
#include "UpdatePackage.h"
#include "Workers.h"
#include "WritablePlaces.h"

namespace {
std::function<void(TForm*)>& createdHook()
{
    static std::function<void(TForm*)> hook;
    return hook;
}

// The single-instance mark, held for as long as the application (the process) lives.
class InstanceMark : public TComponent {
public:
    explicit InstanceMark(TComponent* owner) : TComponent(owner) { current = this; }
    ~InstanceMark() override
    {
        if (current == this) current = nullptr;
    }
    SingleInstance mark;
    bool beside = false;
    static inline InstanceMark* current = nullptr;
};

// The upgrade tool that hands the program its mark ends as soon as it has started it.
constexpr int kHandedMarkWaitMs = 60000;

template <class T>
void create(T*& form)
{
    Application->CreateForm(form);
    if (createdHook()) createdHook()(form);
}
}

SingleInstance& programMark()
{
    static SingleInstance none;
    return InstanceMark::current ? InstanceMark::current->mark : none;
}

bool startedBesideAnother() { return InstanceMark::current && InstanceMark::current->beside; }

void setWindowCreatedHook(std::function<void(TForm*)> hook) { createdHook() = std::move(hook); }

void showSplash()
{
    // Owned by the application but created outside CreateForm: it is not the main window.
    Form22 = new TForm22(Application);
    Form22->DoCreate();
    Form22->Show();
    Form22->Repaint();
    Form22->loginShown = 0;
    Form22->Timer1->SetEnabled(true);
    // Sent once the splash stands: the start never waits for its answer.
    askLatestVersionAtStart();
}

void createWindows()
{
    create(Form1);
    // A start that could not finish makes no more windows: their create handlers would
    // work on databases it never opened.
    if (Application->Terminated()) return;
    create(Form15);
    create(Form2);
    create(Form17);
    create(Form3);
    create(Form4);
    create(Form5);
    create(Form6);
    create(Formqr);
    create(Form7);
    create(Form8);
    create(Form9);
    create(Form10);
    create(Form11);
    create(Form12);
    create(Form13);
    create(Form14);
    create(Form16);
    create(Form18);
    create(Form19);
    create(Form20);
    create(Form21);
    create(Form24);
    create(Form27);
    create(Form28);
    create(Form29);
    create(Form30);
    create(Form31);
    resumeUnfinishedMergePass();
}

int WinMain(const QString& firstArgument)
{
    // Every instance holds the mark, also one started beside a running one: a plain
    // start and the updater see the program running until its last instance has ended.
    InstanceMark* const held = new InstanceMark(Application);
    SingleInstance& instance = held->mark;
    if (instance.takeHandedOver(kHandedMarkWaitMs) != SingleInstance::Handed::Held && !instance.tryLock()) {
        if (firstArgument.isEmpty()) {
            Application->MessageBox(QStringLiteral("软件已经启动，不能重复打开！"), QStringLiteral("Tessaly"), MB_OK);
            return 0;
        }
        instance.lockBeside();
        held->beside = true;
    }
    // Before anything is written (the update's hand-over note comes next): a run that
    // cannot write its folder would only fail at every save.
    if (const QStringList places = unwritablePlacesAtStart(exeDir()); !places.isEmpty()) {
        Application->MessageBox(cannotWriteMessage(places, QStringLiteral("程序无法保存订单和设置"),
                                                   QStringLiteral("重新启动程序")),
                                QStringLiteral("Tessaly"), MB_OK | MB_ICONERROR);
        return 0;
    }
    if (!held->beside && update::checkedUpdateWaits(exeDir()) && update::handOverAtStart(exeDir()) &&
        startUpgradeTool(instance, exeDir())) {
        // An update checked before the program ended (是 or a kill before the hand-over,
        // a kill of the tool) is the tool's to finish: it starts the new program.
        return 0;
    }
    try {
        Application->Initialize();
        Application->SetTitle(QStringLiteral("Tessaly"));
        showSplash();
        createWindows();
        Application->Run();
        // A worker still running reports to the windows and writes orders: the windows
        // are freed only once every one has ended at its next whole step.
        RunningWorker::waitForAll();
    } catch (const Exception& e) {
        showExceptionDialog(e.Message());
    } catch (const std::exception& e) {
        showExceptionDialog(QString::fromUtf8(e.what()));
    }
    return 0;
}
