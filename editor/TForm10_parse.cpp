// The editor's paste box: pasting, the three text formats and recognition of the
// recipient into the editor's fields.
#include "AddressParser.h"
#include "ArchiveTransfer.h"
#include "DatabaseTrouble.h"
#include "MakeControls.h"
#include "Clipbrd.h"
#include "Dialogs.h"
#include "Gbk.h"
#include "JetSql.h"
#include "TForm1.h"
#include "TForm10.h"

#include <QFile>

namespace {

// The parser's view of the editor: region lookups on the main window's query, the
// province and city lists on the editor's own queries, which stay open once used.
class EditorRegions : public AddressParserHost {
public:
    explicit EditorRegions(TForm10& form) : form_(form) {}

    QList<QByteArray> codeRows(Column wanted, std::initializer_list<Match> where) override
    {
        // Seller's and clipboard text enter the statement only as quoted literals.
        QString sql = "select " + columnName(wanted) + " from code where ";
        bool first = true;
        for (const Match& m : where) {
            if (!first) sql += " and ";
            first = false;
            const QString value = fromGbk(m.value);
            sql += columnName(m.column) + (m.prefix ? jet::likeText(value, jet::LikeMatch::StartsWith)
                                                    : "=" + jet::quoteLiteral(value));
        }
        TADOQuery* q = Form1->ADOQuery3;
        q->Close();
        q->SQL()->Clear();
        q->SQL()->Add(sql);
        q->Open();
        QList<QByteArray> rows;
        for (q->First(); !q->Eof(); q->Next()) rows.append(toGbk(q->Fields(0)->AsString()));
        return rows;
    }

    const QList<QByteArray>& provinceNames() override
    {
        // The province list lives in the archive: a run without it names the missing
        // file once and recognises the rest of the address without the list.
        if (!provincesAsked_) {
            provincesAsked_ = true;
            if (archiveReady()) provinces_ = column(form_.ADOQuery5, "select 省 from sheng");
        }
        return provinces_;
    }

    const QList<QByteArray>& cityNames() override
    {
        if (cities_.isEmpty()) cities_ = column(form_.ADOQuery1, "select 城市 from code group by 城市");
        return cities_;
    }

    QByteArray nameDictionary() override
    {
        // Read at every use: the seller may edit the file while the program runs.
        QFile file(Form1->exeDir + "nav.dc");
        if (!file.open(QIODevice::ReadOnly)) return {};
        QByteArray text = file.readAll();
        if (const qsizetype nul = text.indexOf('\0'); nul >= 0) text.truncate(nul);
        return text;
    }

    void showMessage(const QByteArray& text) override { ShowMessage(fromGbk(text)); }

private:
    static QString columnName(Column c)
    {
        switch (c) {
        case Province: return QStringLiteral("省份");
        case City: return QStringLiteral("城市");
        case District: break;
        }
        return QStringLiteral("地区");
    }

    static QList<QByteArray> column(TADOQuery* q, const char* sql)
    {
        if (!q->Active()) {
            q->SQL()->Clear();
            q->SQL()->Add(QString::fromUtf8(sql));
            q->Open();
        }
        QList<QByteArray> values;
        for (q->First(); !q->Eof(); q->Next()) values.append(toGbk(q->Fields(0)->AsString()));
        return values;
    }

    TForm10& form_;
    QList<QByteArray> provinces_;
    bool provincesAsked_ = false;
    QList<QByteArray> cities_;
};

// The clipboard's text as the box takes it: through GBK, so a character GBK lacks
// arrives as "?".
QString clipboardAsGbkText() { return fromGbk(toGbk(Clipboard()->AsText())); }

} // namespace

void TForm10::bindParseHandlers()
{
    ADOQuery5 = makeData<TADOQuery>(this, "ADOQuery5");
    ADOQuery5->SetConnection(Form1->ADOConnection1);
    ADOQuery1 = makeData<TADOQuery>(this, "ADOQuery1");
    ADOQuery1->SetConnection(Form1->ADOConnection2);

    SpeedButton4->OnClick = [this](TObject* s) { SpeedButton4Click(s); };
    SpeedButton5->OnClick = [this](TObject* s) { SpeedButton5Click(s); };
    RadioButton1->OnClick = [this](TObject* s) { RadioButton1Click(s); };
    RadioButton2->OnClick = [this](TObject* s) { RadioButton2Click(s); };
    RadioButton3->OnClick = [this](TObject* s) { RadioButton3Click(s); };
    Memo1->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        Memo1MouseDown(s, b, sh, x, y);
    };
    Memo1->OnKeyDown = [this](TObject* s, WORD& key, TShiftState sh) { Memo1KeyDown(s, key, sh); };
    Memo1->OnChange = [this](TObject* s) { Memo1Change(s); };
}

void TForm10::RadioButton1Click(TObject*)
{
    Label13->SetCaption(QStringLiteral("省市区县乡镇街道具体地址 收件人 电话"));
    Form1->pasteFormat = 3;
}

void TForm10::RadioButton2Click(TObject*)
{
    Label13->SetCaption(QStringLiteral("商品名称\r\n姓名电话省市区县乡镇街道具体地址"));
    Form1->pasteFormat = 4;
}

void TForm10::RadioButton3Click(TObject*)
{
    Label13->SetCaption(QStringLiteral("姓名电话省市区县乡镇街道具体地址\r\n商品名称"));
    Form1->pasteFormat = 5;
}

void TForm10::SpeedButton5Click(TObject*)
{
    Memo1->Clear();
    pastePending = 1;
    Memo1->SetText(clipboardAsGbkText());
    if (!Memo1->Text().isEmpty()) SpeedButton4->Click();
}

void TForm10::Memo1Change(TObject*)
{
    if (pastePending != 1) return;
    pastePending = 0;
    QString text = Memo1->Text();
    text.remove('\r');
    text.replace('\n', QStringLiteral("\r\n"));
    // Spreadsheets and some chats separate fields with tabs; the recognition knows blanks.
    text.replace('\t', ' ');
    Memo1->SetText(text);
}

namespace {

// The box's own paste inserts the clipboard's text; it goes through GBK first.
void convertClipboardForPaste()
{
    const QString text = Clipboard()->AsText();
    if (toGbk(text).contains('?')) Clipboard()->SetAsText(fromGbk(toGbk(text)));
}

} // namespace

void TForm10::Memo1MouseDown(TObject*, TMouseButton Button, TShiftState, int, int)
{
    if (Button != mbRight) return;
    pastePending = 1;
    convertClipboardForPaste();
}

void TForm10::Memo1KeyDown(TObject*, WORD& Key, TShiftState Shift)
{
    if (Key != 86 || !(Shift == (TShiftState() << ssCtrl))) return;
    pastePending = 1;
    convertClipboardForPaste();
}

void TForm10::SpeedButton4Click(TObject*)
{
    if (Memo1->Text().isEmpty()) {
        SpeedButton5->Click();
        return;
    }
    editDirty = 1;
    ComboBox2->Items()->Clear();
    ComboBox3->Items()->Clear();

    const QByteArray box = toGbk(Memo1->Text());
    const PastedText pasted = splitPastedText(box, Form1->pasteFormat);
    if (pasted.hasGoods) {
        const GoodsLine goods = splitGoodsLine(pasted.goods);
        ComboBox5->SetText(fromGbk(goods.name));
        if (goods.hasVariant) {
            Edit15->SetText(fromGbk(goods.variant));
            Edit3->SetText(fromGbk(goods.quantity));
        }
        itemSyncing = 1;
        if (MemTableEh1->IsEmpty()) MemTableEh1->Append();
        else MemTableEh1->Edit();
        MemTableEh1->FieldByName(QStringLiteral("品名"))->SetAsString(ComboBox5->Text());
        MemTableEh1->Post();
        itemSyncing = 0;
    }

    // The parser works on the fields' GBK text; what it changed is written back, an
    // edit field's change handler running as if typed.
    struct Target {
        QByteArray AddressFields::*field;
        std::function<QString()> get;
        std::function<void(const QString&)> set;
    };
    auto edit = [](QByteArray AddressFields::*field, TEdit* e) {
        return Target{field, [e] { return e->Text(); }, [e](const QString& v) { e->SetText(v); }};
    };
    auto combo = [](QByteArray AddressFields::*field, TComboBox* c) {
        return Target{field, [c] { return c->Text(); }, [c](const QString& v) { c->SetText(v); }};
    };
    const Target targets[] = {
        combo(&AddressFields::senderName, ComboBox4), edit(&AddressFields::senderPhone, Edit7),
        combo(&AddressFields::province, ComboBox1),   edit(&AddressFields::mobile, Edit13),
        edit(&AddressFields::landline, Edit14),       edit(&AddressFields::name, Edit5),
        combo(&AddressFields::city, ComboBox2),       combo(&AddressFields::district, ComboBox3),
        edit(&AddressFields::street, Edit11),         edit(&AddressFields::detail, Edit9),
    };
    AddressFields fields;
    for (const Target& t : targets) fields.*t.field = toGbk(t.get());
    const AddressFields before = fields;

    EditorRegions regions(*this);
    AddressParser parser(regions, fields, box);
    // The region tables unreadable: the fields stay as they were.
    if (!onProgramDatabases([&] { parser.recognise(pasted.recipient); })) return;

    for (const Target& t : targets)
        if (fields.*t.field != before.*t.field) t.set(fromGbk(fields.*t.field));
}
