#pragma once
// The template designer: a modal, screen-sized, borderless window. Its top strip
// (TitleBar) is left to the caller for a title bar of its own; below it the
// commands, the fields to drag onto the page, the page and the views' properties.
#include "DesignCanvas.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "ExtCtrls.h"

class QTableWidget;
class QTreeWidget;

class DesignerForm : public TForm {
public:
    static constexpr int TitleBarHeight = 31;

    DesignerForm(TComponent* AOwner, Report& report);

    TPanel* TitleBar;          // the caller's
    TPanel* ToolBar;
    TButton* InsertMemoButton;
    TButton* InsertPictureButton;
    TButton* InsertBarCodeButton;
    TButton* InsertLineButton;
    TButton* InsertRectangleButton;
    TButton* UndoButton;
    TButton* RedoButton;
    TButton* CopyButton;
    TButton* PasteButton;
    TButton* DeleteButton;
    TButton* InsertBandButton;
    TButton* EditBandButton;
    TButton* AddPageButton;
    TButton* PriorPageButton;
    TButton* NextPageButton;
    TButton* PageSetupButton;
    TButton* PreviewButton;
    TButton* SaveButton;
    TButton* CloseButton;
    QTreeWidget* Fields;       // data-set fields and dictionary variables, dragged as "[name]"
    TWinControl* FieldsPanel;
    DesignCanvas* Canvas;
    QTableWidget* Inspector;
    TWinControl* InspectorPanel;

    // Runs before every save (the caller writes settings of its own there).
    TNotifyEvent OnBeforeSave;
    // Adjusts the copy of the template that a save writes, the designed one staying as
    // shown: what the caller draws on the page only while designing stays out of the file.
    std::function<void(ReportTemplate& saved)> OnSaving;
    // Runs before every preview: the caller readies the data or the template to be
    // previewed (a copy of the designed one), or sets Show to false to have none.
    std::function<void(TObject* Sender, bool& Show)> OnBeforePreview;

    bool Modified() const { return document_.modified(); }
    void SetModified(bool value) { document_.setModified(value); }
    // Views of the designed template by name (nullptr when missing); Redraw shows
    // what code changed in them.
    ReportView* FindView(const QString& name) { return document_.report().FindView(name); }
    void Redraw();
    DesignDocument& Document() { return document_; }

    // The designer's preferences (INI): [Designer] GridAlign and GridShow, and
    // isVisible of [InsertFields] and [Inspector]; "0" turns one off, anything else
    // or nothing leaves it on.
    void LoadPreferences(const QString& iniPath);
    // The preferences file's name in the program folder, written by the program at start.
    static constexpr char PreferencesFileName[] = "rmdesign.ini";

    // Saves to the template's file; a failure is shown and leaves the file as it was.
    bool Save();
    // The commands a caller's title bar offers too.
    void Preview();
    void PageSetup();

private:
    void fillFields();
    void editBand();
    void showProperties();
    void propertyEdited(int row);

    DesignDocument document_;
    bool showing_ = false;     // the inspector is being filled, not edited
};
