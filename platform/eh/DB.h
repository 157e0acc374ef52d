#pragma once
// The link between a data set and the controls that show it. Controls listen
// to the data source, not to the data set, so that pointing the source at
// another data set reaches them all.
#include "TDataSet.h"
#include <functional>
#include <vector>

class TField;

using TDataChangeEvent = std::function<void(TObject* Sender, TField* Field)>;

class TDataSource : public TComponent {
public:
    explicit TDataSource(TComponent* AOwner = nullptr);
    ~TDataSource() override;

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* value);

    // A field set, the current row moved, the rows reloaded (Field is always null).
    TDataChangeEvent OnDataChange;

    // What the data set reports, and Reloaded when the source changes data set;
    // on Destroyed the source has already let go of its data set. `gone` runs
    // when the source itself goes.
    int addListener(std::function<void(TDataChange)> listener, std::function<void()> gone);
    void removeListener(int id);

private:
    struct Listener {
        int id;
        std::function<void(TDataChange)> changed;
        std::function<void()> gone;
    };
    void changed(TDataChange change);

    TDataSet* dataSet_ = nullptr;
    int observerId_ = 0;
    int nextListenerId_ = 1;
    std::vector<Listener> listeners_;
};
