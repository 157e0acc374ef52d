#pragma once
// The whole program started and the order editor opened for a new order, as the
// main window's 新增订单 does, or on a saved order; every message box shown is
// collected in `script`.
#include "AppFixture.h"
#include "DialogScript.h"
#include <QStringList>

class TComboBox;
class TEdit;

class EditorTest : public AppTest {
protected:
    void SetUp() override;

    // 取消 on the editor, then 修改订单 on a new saved order at this region, found
    // through 查询; its city and district lists dropped down once and closed: the
    // editor holds the region with nothing edited yet.
    void openOrderAt(const QString& province, const QString& city, const QString& district);

    // Opens a box's drop-down list as a click on its arrow does, and lets it settle.
    static void dropDown(TComboBox* box);
    // Picks a list entry as the user does (the box's change and close-up run).
    static void pick(TComboBox* box, int entry);
    // Types text at the end of a box's or an edit's text, key by key.
    static void type(TComboBox* box, const QString& text);
    static void type(TEdit* edit, const QString& text);
    static QStringList items(TComboBox* box);

    // Rows of a statement run through the program's own shared query, one text per
    // row with the columns joined by '|'.
    static QStringList rows(const QString& sql);

    DialogScript script;

private:
    int ordersOpened_ = 0;
};
