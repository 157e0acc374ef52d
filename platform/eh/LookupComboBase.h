#pragma once
// What both lookup boxes share: a drop-down list of the rows of the list
// source's data set (one column per list field), keyed by the key field.
//
// Choosing an entry moves the data set to that row (located by its key) and
// only then runs the close-up handler; every close of the list runs it, with
// or without a choice. Setting KeyValue from code only shows that row: it runs
// no handler and leaves the data set where it is.
#include "Controls.h"
#include "DB.h"
#include <QStringList>
#include <QVariant>

class QComboBox;
class QStandardItemModel;

class LookupComboBase : public TWinControl {
public:
    explicit LookupComboBase(TComponent* AOwner);
    ~LookupComboBase() override;

    TDataSource* ListSource() const { return listSource_; }
    void SetListSource(TDataSource* value) { listSource_ = value; }
    QString KeyField() const { return keyField_; }
    void SetKeyField(const QString& value) { keyField_ = value; }
    // Fields shown side by side, separated by ';'.
    QString ListField() const { return listField_; }
    void SetListField(const QString& value) { listField_ = value; }
    // Which list field the closed box shows.
    int ListFieldIndex() const { return listFieldIndex_; }
    void SetListFieldIndex(int value);

    QVariant KeyValue() const { return keyValue_; }
    void SetKeyValue(const QVariant& value);
    // What the closed box shows: the chosen row's list field.
    QString Text() const;

    // Opening and closing the list as the user does.
    void DropDown();
    void CloseUp();
    bool DroppedDown() const { return droppedDown_; }

protected:
    // The list closed; `chosen` when an entry was picked (the data set is on it).
    virtual void closedUp(bool chosen) = 0;

private:
    friend class LookupCombo;
    QComboBox* combo() const;
    QStringList listFields() const;
    void fillList();
    void showKey();
    void listOpening();
    void listClosed();
    void picked(int index);

    TDataSource* listSource_ = nullptr;
    QString keyField_;
    QString listField_;
    int listFieldIndex_ = 0;
    QVariant keyValue_;
    QStandardItemModel* items_;
    std::vector<QVariant> keys_;
    bool droppedDown_ = false;
    int picked_ = -1;
};
