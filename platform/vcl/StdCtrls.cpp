#include "StdCtrls.h"
#include "SysUtils.h"
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTextBlock>
#include <QTimer>
#include <QValidator>
#include <algorithm>

namespace {

void fire(const TNotifyEvent& handler, TObject* sender)
{
    if (handler) RunHandler([&] { handler(sender); });
}

// Typed or pasted letters become capitals; the validator may rewrite what it checks.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

}  // namespace

// ---- TLabel

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner, new QLabel)
{
    label()->setTextFormat(Qt::PlainText);
    label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    clickOnMouseUp_ = true;
    fit();
}

QLabel* TLabel::label() const { return static_cast<QLabel*>(widget_.data()); }
QString TLabel::Caption() const { return label()->text(); }
void TLabel::SetCaption(const QString& caption) { label()->setText(caption); fit(); }
void TLabel::SetAutoSize(bool v) { autoSize_ = v; fit(); }
bool TLabel::WordWrap() const { return label()->wordWrap(); }
void TLabel::SetWordWrap(bool v) { label()->setWordWrap(v); fit(); }

void TLabel::SetAlignment(TAlignment a)
{
    alignment_ = a;
    const Qt::Alignment h = a == taRightJustify ? Qt::AlignRight : a == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    label()->setAlignment(h | Qt::AlignTop);
}

void TLabel::fit()
{
    if (!autoSize_) return;
    QLabel* l = label();
    if (l->wordWrap()) l->resize(l->width(), l->heightForWidth(l->width()));
    else l->resize(l->sizeHint());
}

// ---- TEdit

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner, new QLineEdit)
{
    QObject::connect(edit(), &QLineEdit::textChanged, receiver(), [this] { fire(OnChange, this); });
}

QLineEdit* TEdit::edit() const { return static_cast<QLineEdit*>(widget_.data()); }
QString TEdit::Text() const { return edit()->text(); }
void TEdit::SetText(const QString& text) { edit()->setText(charCase_ == ecUpperCase ? text.toUpper() : text); }
bool TEdit::ReadOnly() const { return edit()->isReadOnly(); }
void TEdit::SetReadOnly(bool v) { edit()->setReadOnly(v); }

void TEdit::SetMaxLength(int n)
{
    maxLength_ = std::max(0, n);
    edit()->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

void TEdit::SetPasswordChar(char16_t c)
{
    passwordChar_ = c;
    edit()->setEchoMode(c ? QLineEdit::Password : QLineEdit::Normal);
}

void TEdit::SetCharCase(TEditCharCase c)
{
    charCase_ = c;
    if (c == ecUpperCase) {
        edit()->setValidator(new UpperCaseValidator(edit()));
        SetText(Text());
    } else {
        delete edit()->validator();
        edit()->setValidator(nullptr);
    }
}

void TEdit::SelectAll() { edit()->selectAll(); }
void TEdit::CopyToClipboard() { edit()->copy(); }
void TEdit::PasteFromClipboard() { edit()->paste(); }

// ---- TMemo

// The memo's lines are the blocks of its document; a last empty line after a final line
// break is not a line of its own.
class MemoLines : public TControlStrings {
public:
    explicit MemoLines(QPlainTextEdit* memo) : memo_(memo) {}

protected:
    int count() const override
    {
        const QTextDocument* doc = memo_->document();
        if (doc->isEmpty()) return 0;
        const int blocks = doc->blockCount();
        return doc->lastBlock().text().isEmpty() ? blocks - 1 : blocks;
    }
    QString get(int index) const override { return memo_->document()->findBlockByNumber(index).text(); }
    void insert(int index, const QString& s) override
    {
        QTextDocument* doc = memo_->document();
        QTextCursor c(doc);
        if (index < count()) {
            c.setPosition(doc->findBlockByNumber(index).position());
            c.insertText(s + u'\n');
        } else {
            c.movePosition(QTextCursor::End);
            c.insertText(doc->isEmpty() || doc->lastBlock().text().isEmpty() ? s : u'\n' + s);
        }
    }
    void remove(int index) override
    {
        QTextDocument* doc = memo_->document();
        const QTextBlock b = doc->findBlockByNumber(index);
        QTextCursor c(doc);
        if (b.next().isValid()) {
            c.setPosition(b.position());
            c.setPosition(b.next().position(), QTextCursor::KeepAnchor);
        } else {
            c.setPosition(index > 0 ? b.position() - 1 : b.position());
            c.setPosition(b.position() + b.length() - 1, QTextCursor::KeepAnchor);
        }
        c.removeSelectedText();
    }
    void clear() override { memo_->clear(); }

private:
    QPlainTextEdit* memo_;
};

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner, new QPlainTextEdit)
{
    lines_ = std::make_unique<MemoLines>(memo());
    watch(memo()->viewport());  // the mouse goes to the viewport, not to the memo itself
    QObject::connect(memo(), &QPlainTextEdit::textChanged, receiver(), [this] { fire(OnChange, this); });
}

TMemo::~TMemo() = default;
QPlainTextEdit* TMemo::memo() const { return static_cast<QPlainTextEdit*>(widget_.data()); }
QString TMemo::Text() const { return memo()->toPlainText().replace(u'\n', QStringLiteral("\r\n")); }

void TMemo::SetText(const QString& text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (plain != memo()->toPlainText()) memo()->setPlainText(plain);
}

bool TMemo::ReadOnly() const { return memo()->isReadOnly(); }
void TMemo::SetReadOnly(bool v) { memo()->setReadOnly(v); }
void TMemo::PasteFromClipboard() { memo()->paste(); }

// ---- TButton

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner, new QPushButton)
{
    auto* b = static_cast<QPushButton*>(widget_.data());
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, receiver(), [this] { RunHandler([this] { Click(); }); });
}

QString TButton::Caption() const { return static_cast<QPushButton*>(widget_.data())->text(); }
void TButton::SetCaption(const QString& caption) { static_cast<QPushButton*>(widget_.data())->setText(caption); }

// ---- TCheckBox

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner, new QCheckBox)
{
    // toggled comes from the user's click and from a change made by code alike.
    QObject::connect(static_cast<QCheckBox*>(widget_.data()), &QCheckBox::toggled, receiver(),
                     [this] { RunHandler([this] { Click(); }); });
}

QString TCheckBox::Caption() const { return static_cast<QCheckBox*>(widget_.data())->text(); }
void TCheckBox::SetCaption(const QString& caption) { static_cast<QCheckBox*>(widget_.data())->setText(caption); }
bool TCheckBox::Checked() const { return static_cast<QCheckBox*>(widget_.data())->isChecked(); }
void TCheckBox::SetChecked(bool v) { static_cast<QCheckBox*>(widget_.data())->setChecked(v); }

// ---- TRadioButton

TRadioButton::TRadioButton(TComponent* AOwner) : TWinControl(AOwner, new QRadioButton)
{
    QObject::connect(static_cast<QRadioButton*>(widget_.data()), &QRadioButton::toggled, receiver(),
                     [this](bool on) { if (on) RunHandler([this] { Click(); }); });
}

QString TRadioButton::Caption() const { return static_cast<QRadioButton*>(widget_.data())->text(); }
void TRadioButton::SetCaption(const QString& caption) { static_cast<QRadioButton*>(widget_.data())->setText(caption); }
bool TRadioButton::Checked() const { return static_cast<QRadioButton*>(widget_.data())->isChecked(); }

void TRadioButton::SetChecked(bool v)
{
    auto* b = static_cast<QRadioButton*>(widget_.data());
    // Qt refuses to uncheck the checked button of an exclusive set; the framework does not.
    b->setAutoExclusive(v);
    b->setChecked(v);
    b->setAutoExclusive(true);
}

// ---- TComboBox

class ComboWidget : public QComboBox {
public:
    explicit ComboWidget(TComboBox* owner) : owner_(owner) {}
    void showPopup() override
    {
        if (owner_) owner_->dropDown();
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (owner_) owner_->closedUp();
    }
    void openList() { QComboBox::showPopup(); }
    // The box is going: a list still open closes as its widget is freed, later, and
    // must not reach back into the half-destroyed box.
    void detach() { owner_ = nullptr; }

private:
    TComboBox* owner_;
};

// Changing the list keeps the box's text and selection where the framework keeps them
// (Qt would select the first item added to an empty list, and move the selection off a
// deleted item to its neighbour).
class ComboItems : public TControlStrings {
public:
    explicit ComboItems(TComboBox* owner) : owner_(owner) {}

protected:
    int count() const override { return combo()->count(); }
    QString get(int index) const override { return combo()->itemText(index); }
    int addPosition(const QString& s) const override
    {
        if (!owner_->Sorted()) return count();
        int at = 0;
        while (at < count() && get(at).compare(s, Qt::CaseInsensitive) <= 0) ++at;
        return at;
    }
    void insert(int index, const QString& s) override
    {
        const int current = combo()->currentIndex();
        keeping(current >= index ? current + 1 : current, [&] { combo()->insertItem(index, s); });
    }
    void remove(int index) override
    {
        const int current = combo()->currentIndex();
        keeping(current == index ? -1 : current > index ? current - 1 : current, [&] { combo()->removeItem(index); });
    }
    void clear() override { keeping(-1, [&] { combo()->clear(); }); }

private:
    QComboBox* combo() const { return owner_->combo(); }
    template <class F> void keeping(int index, F change)
    {
        const QString text = combo()->currentText();
        change();
        if (combo()->currentIndex() != index) combo()->setCurrentIndex(index);
        if (combo()->isEditable() && combo()->currentText() != text) combo()->setEditText(text);
    }
    TComboBox* owner_;
};

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner, nullptr)
{
    widget_ = new ComboWidget(this);
    widget_->installEventFilter(receiver());
    items_ = std::make_unique<ComboItems>(this);
    QObject::connect(combo(), &QComboBox::activated, receiver(), [this] { userPicked(); });
    watch(combo()->view());  // after Qt's own filter on the list, so this one sees keys first
    SetStyle(csDropDown);
}

// Enter closes the open list even when no entry is marked (Qt would keep it open).
bool TComboBox::widgetEvent(QObject* watched, QEvent* event)
{
    auto* list = qobject_cast<QAbstractItemView*>(watched);  // the only other widget watched
    if (list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !list->currentIndex().isValid()) {
            combo()->hidePopup();
            return true;
        }
    }
    return TWinControl::widgetEvent(watched, event);
}

TComboBox::~TComboBox()
{
    if (widget_) static_cast<ComboWidget*>(combo())->detach();
}
QComboBox* TComboBox::combo() const { return static_cast<QComboBox*>(widget_.data()); }
int TComboBox::ItemIndex() const { return combo()->currentIndex(); }
void TComboBox::SetItemIndex(int index) { combo()->setCurrentIndex(index >= 0 && index < combo()->count() ? index : -1); }
QString TComboBox::Text() const { return combo()->currentText(); }

void TComboBox::SetText(const QString& text)
{
    const int match = combo()->findText(text, Qt::MatchFixedString);
    combo()->setCurrentIndex(match);
    if (combo()->isEditable()) combo()->setEditText(text);
}

void TComboBox::SetStyle(TComboBoxStyle style)
{
    style_ = style;
    combo()->setEditable(style == csDropDown);
    if (QLineEdit* edit = combo()->lineEdit()) {
        combo()->setInsertPolicy(QComboBox::NoInsert);
        combo()->setCompleter(nullptr);
        // The same style set again keeps the same line edit: one connection, one change each.
        QObject::disconnect(edit, &QLineEdit::textEdited, receiver(), nullptr);
        QObject::connect(edit, &QLineEdit::textEdited, receiver(), [this] {
            followText();
            fire(OnChange, this);
        });
    }
}

void TComboBox::SetSorted(bool v)
{
    sorted_ = v;
    if (!v) return;
    QStringList all;
    for (int i = 0; i < items_->Count(); ++i) all << items_->Strings(i);
    std::stable_sort(all.begin(), all.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    const QString text = Text();
    items_->Clear();
    for (const QString& s : all) items_->Insert(items_->Count(), s);  // already in order
    SetText(text);
}

int TComboBox::DropDownCount() const { return combo()->maxVisibleItems(); }
void TComboBox::SetDropDownCount(int n) { combo()->setMaxVisibleItems(std::max(1, n)); }

void TComboBox::dropDown()
{
    fire(OnDropDown, this);
    if (!widget_) return;
    // The open list marks the item that matches the typed text, or none.
    if (combo()->isEditable()) followText();
    droppedDown_ = true;
    if (combo()->count() > 0) {
        static_cast<ComboWidget*>(combo())->openList();
        // With nothing selected, nothing is marked in the open list: Enter picks nothing.
        if (combo()->currentIndex() < 0) combo()->view()->selectionModel()->clear();
    }
    // An empty list (or a box that cannot show its list) opens and closes at once.
    if (droppedDown_ && !combo()->view()->isVisible()) closedUp();
}

// Qt keeps the last pick while the user types over it; the framework's index names the
// item the text now is, or none.
void TComboBox::followText()
{
    const QString text = combo()->currentText();
    const int match = combo()->findText(text, Qt::MatchFixedString);
    if (match == combo()->currentIndex()) return;
    QLineEdit* edit = combo()->lineEdit();
    const int cursor = edit->cursorPosition();
    combo()->setCurrentIndex(match);
    combo()->setEditText(text);
    edit->setCursorPosition(cursor);
}

void TComboBox::closedUp()
{
    if (!droppedDown_) return;
    droppedDown_ = false;
    // A pick made in the list takes effect only after the list has closed: run after it.
    QMetaObject::invokeMethod(receiver(), [this] { fire(OnCloseUp, this); }, Qt::QueuedConnection);
}

void TComboBox::userPicked()
{
    fire(OnChange, this);
    fire(OnSelect, this);
}

// ---- TListBox

class ListItems : public TControlStrings {
public:
    explicit ListItems(QListWidget* list) : list_(list) {}

protected:
    int count() const override { return list_->count(); }
    QString get(int index) const override { return list_->item(index)->text(); }
    void insert(int index, const QString& s) override { list_->insertItem(index, s); }
    void remove(int index) override { delete list_->takeItem(index); }
    void clear() override { list_->clear(); }

private:
    QListWidget* list_;
};

TListBox::TListBox(TComponent* AOwner) : TWinControl(AOwner, new QListWidget)
{
    items_ = std::make_unique<ListItems>(list());
    QObject::connect(list(), &QListWidget::clicked, receiver(), [this] { RunHandler([this] { Click(); }); });
}

TListBox::~TListBox() = default;
QListWidget* TListBox::list() const { return static_cast<QListWidget*>(widget_.data()); }
int TListBox::ItemIndex() const { return list()->currentRow(); }

void TListBox::SetItemIndex(int index)
{
    if (index < 0 || index >= list()->count()) {
        list()->setCurrentRow(-1);
        list()->clearSelection();
    } else {
        list()->setCurrentRow(index);
    }
}

// ---- TGroupBox

TGroupBox::TGroupBox(TComponent* AOwner) : TWinControl(AOwner, new QGroupBox) {}
QString TGroupBox::Caption() const { return static_cast<QGroupBox*>(widget_.data())->title(); }
void TGroupBox::SetCaption(const QString& caption) { static_cast<QGroupBox*>(widget_.data())->setTitle(caption); }

// ---- TRadioGroup

class RadioGroupItems : public TControlStrings {
public:
    explicit RadioGroupItems(TRadioGroup* owner) : owner_(owner) {}

protected:
    int count() const override { return int(items_.size()); }
    QString get(int index) const override { return items_.at(index); }
    void insert(int index, const QString& s) override
    {
        items_.insert(index, s);
        owner_->arrange();
    }
    void remove(int index) override
    {
        items_.removeAt(index);
        owner_->arrange();
    }
    void clear() override
    {
        items_.clear();
        owner_->arrange();
    }

private:
    TRadioGroup* owner_;
    QStringList items_;
};

TRadioGroup::TRadioGroup(TComponent* AOwner) : TWinControl(AOwner, new QGroupBox)
{
    items_ = std::make_unique<RadioGroupItems>(this);
    buttons_ = new QButtonGroup(widget_);
    // Groups are often only a line high (a title bar's choice): the buttons sit inside
    // the frame with no margins of the style's own, rows sharing the height evenly.
    auto* grid = new QGridLayout(widget_);
    grid->setContentsMargins(6, 0, 6, 0);
    grid->setVerticalSpacing(0);
    // idClicked is the user's click only; the selection rule is shared with SetItemIndex.
    QObject::connect(buttons_, &QButtonGroup::idClicked, receiver(), [this](int id) { SetItemIndex(id); });
}

TRadioGroup::~TRadioGroup() = default;
QString TRadioGroup::Caption() const { return static_cast<QGroupBox*>(widget_.data())->title(); }
void TRadioGroup::SetCaption(const QString& caption) { static_cast<QGroupBox*>(widget_.data())->setTitle(caption); }

void TRadioGroup::SetItemIndex(int index)
{
    index = std::min(index, items_->Count() - 1);
    if (index < -1) index = -1;
    if (index == itemIndex_) return;
    itemIndex_ = index;
    showSelection();
    if (index >= 0) RunHandler([this] { Click(); });
}

void TRadioGroup::SetColumns(int n)
{
    columns_ = std::max(1, n);
    arrange();
}

// Items fill the columns top to bottom, one column after the other.
void TRadioGroup::arrange()
{
    for (QAbstractButton* b : buttons_->buttons()) delete b;
    auto* grid = static_cast<QGridLayout*>(widget_->layout());
    const int count = items_->Count();
    const int perColumn = std::max(1, (count + columns_ - 1) / columns_);
    for (int i = 0; i < count; ++i) {
        auto* b = new QRadioButton(items_->Strings(i), widget_);
        buttons_->addButton(b, i);
        grid->addWidget(b, i % perColumn, i / perColumn);
        b->show();
    }
    if (itemIndex_ >= count) itemIndex_ = -1;
    showSelection();
}

void TRadioGroup::showSelection()
{
    buttons_->setExclusive(false);
    for (QAbstractButton* b : buttons_->buttons()) b->setChecked(buttons_->id(b) == itemIndex_);
    buttons_->setExclusive(true);
}

// ---- TScrollBox

namespace {
// Grows (and shrinks) to the extent of its children, so the scroll area can reach them all.
class ScrollContent : public QWidget {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildRemoved) {
            if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child());
                w && e->type() == QEvent::ChildAdded)
                w->installEventFilter(this);
            scheduleFit();
        }
        return QWidget::event(e);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Move: case QEvent::Resize: case QEvent::Show: case QEvent::Hide: scheduleFit(); break;
        default: break;
        }
        return false;
    }

private:
    // Many children are placed at once: fit once they are all in place.
    void scheduleFit()
    {
        if (pending_) return;
        pending_ = true;
        QTimer::singleShot(0, this, [this] { pending_ = false; fit(); });
    }
    void fit()
    {
        QRect extent;
        for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!w->isHidden()) extent |= w->geometry();
        resize(std::max(0, extent.right() + 1), std::max(0, extent.bottom() + 1));
    }
    bool pending_ = false;
};
}  // namespace

TScrollBox::TScrollBox(TComponent* AOwner) : TWinControl(AOwner, new QScrollArea)
{
    area()->setFrameShape(QFrame::NoFrame);
    area()->setWidget(new ScrollContent);
}

QScrollArea* TScrollBox::area() const { return static_cast<QScrollArea*>(widget_.data()); }
QWidget* TScrollBox::ClientWidget() const { return area()->widget(); }
