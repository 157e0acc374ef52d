#pragma once
// Root of the component tree and the event types shared by every control.
#include <QString>
#include <functional>
#include <vector>

class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// A component owns the components created with it as owner and frees them,
// newest first, when it is freed itself.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner = nullptr);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    QString Name() const { return name_; }
    void SetName(const QString& name) { name_ = name; }
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    int ComponentCount() const { return int(components_.size()); }
    TComponent* Components(int index) const { return components_.at(size_t(index)); }
    TComponent* FindComponent(const QString& name) const;
    // Frees the owned components, newest first.
    void DestroyComponents();

private:
    TComponent* owner_;
    QString name_;
    int tag_ = 0;
    std::vector<TComponent*> components_;
};
