#pragma once
// The standard controls: labels, edits, memos, buttons, check and radio boxes, combo and
// list boxes, group boxes, radio groups and scroll boxes.
#include "Controls.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QScrollArea;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* AOwner);
    QString Caption() const;
    void SetCaption(const QString& caption);
    // On (the default): the label takes the size of its caption; with WordWrap, only the height.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    bool WordWrap() const;
    void SetWordWrap(bool v);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);

private:
    QLabel* label() const;
    void fit();
    bool autoSize_ = true;
    TAlignment alignment_ = taLeftJustify;
};

enum TEditCharCase { ecNormal, ecUpperCase };

class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* AOwner);
    QString Text() const;
    void SetText(const QString& text);
    bool ReadOnly() const;
    void SetReadOnly(bool v);
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int n);  // 0: no limit
    char16_t PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(char16_t c);  // 0: the text shows
    TEditCharCase CharCase() const { return charCase_; }
    void SetCharCase(TEditCharCase c);
    void Clear() { SetText(QString()); }
    void SelectAll();
    void CopyToClipboard();
    void PasteFromClipboard();

    // Every change of the text, typed or set by code.
    TNotifyEvent OnChange;

private:
    QLineEdit* edit() const;
    int maxLength_ = 0;
    char16_t passwordChar_ = 0;
    TEditCharCase charCase_ = ecNormal;
};

class TMemo : public TWinControl {
public:
    explicit TMemo(TComponent* AOwner);
    ~TMemo() override;
    TControlStrings* Lines() { return lines_.get(); }
    // Lines end with CR LF here, as the framework's memo text does.
    QString Text() const;
    void SetText(const QString& text);
    bool ReadOnly() const;
    void SetReadOnly(bool v);
    void Clear() { SetText(QString()); }
    void PasteFromClipboard();

    // Every change of the text, typed or set by code.
    TNotifyEvent OnChange;

private:
    QPlainTextEdit* memo() const;
    std::unique_ptr<TControlStrings> lines_;
};

class TButton : public TWinControl {
public:
    explicit TButton(TComponent* AOwner);
    QString Caption() const;
    void SetCaption(const QString& caption);
};

// Ticking or unticking from code runs OnClick when the state changes, as a user's click does.
class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TComponent* AOwner);
    QString Caption() const;
    void SetCaption(const QString& caption);
    bool Checked() const;
    void SetChecked(bool v);
};

// Checking from code runs OnClick, as a user's click does; unchecking runs nothing.
class TRadioButton : public TWinControl {
public:
    explicit TRadioButton(TComponent* AOwner);
    QString Caption() const;
    void SetCaption(const QString& caption);
    bool Checked() const;
    void SetChecked(bool v);
};

enum TComboBoxStyle { csDropDown, csDropDownList };

// OnChange and OnSelect run only when the user types or picks; text, index and items
// set by code run neither.
class TComboBox : public TWinControl {
public:
    explicit TComboBox(TComponent* AOwner);
    ~TComboBox() override;
    TControlStrings* Items() { return items_.get(); }
    // The item the text is (compared without case), or -1: typing moves it too.
    int ItemIndex() const;
    void SetItemIndex(int index);
    QString Text() const;
    // In a list-style box, selects the item with that text (none when missing).
    void SetText(const QString& text);
    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle style);
    bool Sorted() const { return sorted_; }
    void SetSorted(bool v);
    int DropDownCount() const;
    void SetDropDownCount(int n);
    bool DroppedDown() const { return droppedDown_; }
    void Clear() { items_->Clear(); }

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    // Just before the list opens: the place to fill it.
    TNotifyEvent OnDropDown;
    // Whenever the list closes, picked or not, after the pick has taken effect.
    TNotifyEvent OnCloseUp;

protected:
    bool widgetEvent(QObject* watched, QEvent* event) override;

private:
    friend class ComboWidget;
    friend class ComboItems;
    QComboBox* combo() const;
    void dropDown();
    void followText();
    void closedUp();
    void userPicked();
    std::unique_ptr<TControlStrings> items_;
    TComboBoxStyle style_ = csDropDown;
    bool sorted_ = false;
    bool droppedDown_ = false;
};

class TListBox : public TWinControl {
public:
    explicit TListBox(TComponent* AOwner);
    ~TListBox() override;
    TControlStrings* Items() { return items_.get(); }
    int ItemIndex() const;
    void SetItemIndex(int index);  // from code: runs nothing

private:
    QListWidget* list() const;
    std::unique_ptr<TControlStrings> items_;
};

class TGroupBox : public TWinControl {
public:
    explicit TGroupBox(TComponent* AOwner);
    QString Caption() const;
    void SetCaption(const QString& caption);
};

// The selection is one rule for code and user: OnClick runs when, and only when, the
// selection moves to another item; -1 selects nothing and runs nothing; an index past the
// last item selects the last.
class TRadioGroup : public TWinControl {
public:
    explicit TRadioGroup(TComponent* AOwner);
    ~TRadioGroup() override;
    QString Caption() const;
    void SetCaption(const QString& caption);
    TControlStrings* Items() { return items_.get(); }
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);
    int Columns() const { return columns_; }
    void SetColumns(int n);

private:
    friend class RadioGroupItems;
    void arrange();
    void showSelection();
    std::unique_ptr<TControlStrings> items_;
    QButtonGroup* buttons_;
    int itemIndex_ = -1;
    int columns_ = 1;
};

// Children are placed on a client area that grows to hold them; the box scrolls over it.
class TScrollBox : public TWinControl {
public:
    explicit TScrollBox(TComponent* AOwner);
    QWidget* ClientWidget() const override;

private:
    QScrollArea* area() const;
};
