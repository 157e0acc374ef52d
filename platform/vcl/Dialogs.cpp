#include "Dialogs.h"
#include "DialogScript.h"
#include "Forms.h"
#include "MessageBox.h"
#include "Threads.h"
#include <QApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace {
// A box sizes itself to its text and leaves its title only a little room, so a short
// text made a box narrower than its title bar needs and the frame cut the title off.
// It is kept as wide as a standard box and wide enough for the title beside the
// frame's own buttons.
void keepTitleRoom(QMessageBox& box)
{
    const int dpi = box.logicalDpiX();
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + 150 * dpi / 96;
    const int width = std::max(300 * dpi / 96, titleWidth);
    auto* grid = static_cast<QGridLayout*>(box.layout());
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// A box wraps a text wider than about 500 pixels (half a small screen), a width meant
// for words between spaces: a Chinese sentence a little longer was broken between any
// two characters, leaving its last few alone on a line ("请修改" / "后重试！"). Lines
// that fit a box of moderate width are kept whole, also beside a longer one (a file's
// path above a list of numbers was cut in two); the longer ones still wrap.
// The box wraps only once its narrowest width passes a soft limit (half the screen, at
// most 500 pixels), and a minimum set here stands for the label's whole width: a short
// line's minimum beside paragraphs wider than the box kept it from wrapping, and each
// paragraph was cut off at the box's edge.
void keepLinesWhole(QMessageBox& box)
{
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label) return;
    const QFontMetrics metrics(label->font());
    // Within the widest the box itself grows to on this screen (beyond it, it breaks
    // lines anywhere and no minimum holds), less its margins.
    const int dpi = box.logicalDpiX();
    const int screenWidth = box.screen()->availableGeometry().width();
    const int boxLimit = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
    const int limit = std::min(720 * dpi / 96, boxLimit - 100 * dpi / 96);
    const int wrapsAbove = std::min(screenWidth / 2, 500);
    int widest = 0;
    bool wraps = false;
    for (const QString& line : box.text().split(QLatin1Char('\n'))) {
        const int width = metrics.horizontalAdvance(line);
        if (width <= limit) widest = std::max(widest, width);
        else wraps = true;
    }
    if (widest == 0) return;
    const int whole = widest + metrics.averageCharWidth();
    label->setMinimumWidth(wraps ? std::max(whole, wrapsAbove) : whole);
}

// A box grows with its text and never scrolls: a list of a few hundred orders made it
// taller than the screen, its 确定 out of reach. Once the box has laid itself out, a
// text that made it too tall moves into a read-only area that scrolls, as wide as the
// text was and as tall as the screen leaves room for; the label keeps the text, hidden.
class ScreenBoundBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        const QRect screen = this->screen()->availableGeometry();
        // The frame is not known before the box is first shown: its title bar and borders
        // are taken from the style.
        const int frame = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this)
                          + 2 * style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
        const int overflow = height() + frame - screen.height();
        if (!label || label->isHidden() || overflow <= 0) return;
        auto* area = new QPlainTextEdit(this);
        area->setObjectName(QStringLiteral("tess_msgbox_text"));
        area->setReadOnly(true);
        area->setFocusPolicy(Qt::ClickFocus);  // the default button keeps the focus Enter answers
        area->setPlainText(label->text());
        area->setFixedWidth(label->width() + area->verticalScrollBar()->sizeHint().width() + 2 * area->frameWidth()
                            + 2 * int(area->document()->documentMargin()));
        area->setFixedHeight(std::max(label->height() - overflow, 4 * label->fontMetrics().lineSpacing()));
        auto* grid = static_cast<QGridLayout*>(layout());
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
        label->hide();
        grid->addWidget(area, row, column, rows, columns);
        // Added to a box already shown, it would be shown only later, from the event
        // queue: the box sized and placed itself without it, then grew past the screen.
        area->show();
        // The box sizes itself again to what it now holds, and stands in the screen's
        // middle; a window's position is that of its frame.
        QEvent relayout(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(this, &relayout);
        move(x(), screen.top() + std::max(0, (screen.height() - height() - frame) / 2));
    }
};
}

std::unique_ptr<QMessageBox> makeMessageBox(const DialogRequest& r, QWidget* parent)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (r.flags & 0xF0) {
    case MB_ICONERROR: icon = QMessageBox::Critical; break;
    case MB_ICONQUESTION: icon = QMessageBox::Question; break;
    case MB_ICONWARNING: icon = QMessageBox::Warning; break;
    case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    if ((r.flags & 0x0F) == MB_OKCANCEL) buttons = QMessageBox::Ok | QMessageBox::Cancel;
    if ((r.flags & 0x0F) == MB_YESNO) buttons = QMessageBox::Yes | QMessageBox::No;
    if ((r.flags & 0x0F) == MB_YESNOCANCEL) buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    if ((r.flags & 0x0F) == MB_RETRYCANCEL) buttons = QMessageBox::Retry | QMessageBox::Cancel;
    auto box = std::make_unique<ScreenBoundBox>(icon, r.caption, r.text, buttons, parent);
    box->setTextFormat(Qt::PlainText);
    keepTitleRoom(*box);
    keepLinesWhole(*box);
    return box;
}

namespace {
int execMessageBox(const DialogRequest& r, const std::function<void(QMessageBox*)>& drive = {})
{
    const std::unique_ptr<QMessageBox> box = makeMessageBox(r, QApplication::activeWindow());
    if (drive) QTimer::singleShot(0, box.get(), [&drive, b = box.get()] { drive(b); });
    box->exec();
    switch (box->standardButton(box->clickedButton())) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Retry: return IDRETRY;
    default: return defaultAnswer(r.flags);
    }
}

int scriptedBoxAnswer(const DialogAnswer& answer)
{
    if (answer.afterMs > 0) {
        QEventLoop loop;
        QTimer::singleShot(answer.afterMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return answer.result;
}

// Without a display nobody could answer a real dialog: it would wait for ever.
bool headless()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}
}

int defaultAnswer(int flags)
{
    switch (flags & 0x0F) {
    case MB_OKCANCEL: return IDCANCEL;
    case MB_YESNOCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    case MB_RETRYCANCEL: return IDCANCEL;
    default: return IDOK;
    }
}

int showDialog(const DialogRequest& request)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        int result = 0;
        TThread::Synchronize([&] { result = showDialog(request); });
        return result;
    }
    if (DialogScript* script = DialogScript::active()) {
        DialogAnswer answer;
        size_t index = 0;
        if (!script->take(request, answer, index)) return script->Log().back().result;
        const int result = request.kind == DialogKind::ModalForm ? request.form->runModalScripted(answer)
                           : answer.drive                          ? execMessageBox(request, answer.drive)
                                                                   : scriptedBoxAnswer(answer);
        script->finish(index, result);
        return result;
    }
    if (!app || headless()) {
        DialogRecord record{request.kind, request.caption, request.text, request.flags, request.form, 0, true};
        record.result = request.kind == DialogKind::ModalForm ? IDCANCEL : defaultAnswer(request.flags);
        reportUnexpectedDialog(record);
        return record.result;
    }
    if (request.kind == DialogKind::ModalForm) return request.form->runModal({});
    return execMessageBox(request);
}

void ShowMessage(const QString& text)
{
    Application->MessageBox(text, Application->Title(), MB_OK);
}

void showExceptionDialog(const QString& message)
{
    DialogRequest request;
    request.kind = DialogKind::Exception;
    request.caption = Application->Title();
    request.text = message;
    request.flags = MB_OK | MB_ICONERROR;
    showDialog(request);
}
