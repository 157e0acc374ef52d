/*
 * Copies the item-text controls into a plain value, which the merge pass can then use on its
 * worker thread without touching the form.
 */
#include "ItemTextSettings.h"
#include "TForm1.h"

ItemTextOptions readItemTextOptions(const TForm1* f)
{
    ItemTextOptions t;
    t.name = f->CheckBox40->Checked();
    t.variant = f->CheckBox41->Checked();
    t.code = f->CheckBox42->Checked();
    t.quantity = f->CheckBox43->Checked();
    t.numbered = f->CheckBox44->Checked();
    t.several = f->CheckBox45->Checked();
    // Kept as a position, so reordering the box's entries changes its meaning.
    t.separator = f->ComboBox12->ItemIndex();
    t.useShortNames = f->CheckBox84->Checked();
    for (int i = 0; i < f->ListBox2->Items()->Count(); ++i) t.filterWords << f->ListBox2->Items()->Strings(i);
    return t;
}
