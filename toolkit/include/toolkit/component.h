#pragma once

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace toolkit {

// The class name without namespaces, as the layout and the error boxes name classes.
std::string ClassNameOf(const std::type_info& type);

// Ownership as in the form toolkit the game was written for: an owner destroys what it owns, last
// created first.
class TComponent {
public:
    explicit TComponent(TComponent* owner) : owner_(owner) {}
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    template <class T> T* CreateComponent() {
        auto component = std::make_unique<T>(this);
        T* raw = component.get();
        components_.push_back(std::move(component));
        return raw;
    }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    TComponent* Owner() const { return owner_; }
    std::string ClassName() const { return ClassNameOf(typeid(*this)); }

    // Called on every owned component once the owner's whole layout has been read.
    virtual void Loaded() {}
    void NotifyLoaded();

protected:
    void DestroyComponents();

private:
    TComponent* owner_;
    std::string name_;
    std::vector<std::unique_ptr<TComponent>> components_;
};

using TObject = TComponent;

} // namespace toolkit
