#pragma once

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace toolkit {

class PropertyTable;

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
        raw->loading_ = loading_;
        components_.push_back(std::move(component));
        return raw;
    }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    TComponent* Owner() const { return owner_; }
    std::string ClassName() const { return ClassNameOf(typeid(*this)); }

    // From the start of reading the owner's layout until Loaded: what follows from several properties
    // waits until all of them are read.
    bool Loading() const { return loading_; }
    void BeginLoading() { loading_ = true; }
    // Called on every owned component once the owner's whole layout has been read.
    virtual void Loaded() {}
    void NotifyLoaded();

protected:
    void DestroyComponents();
    // The properties a layout may set on this class. A class with properties of its own overrides
    // this with a table of them whose base is its base class's table.
    virtual const PropertyTable& Properties() const;

private:
    friend const PropertyTable& PropertiesOf(const TComponent& component);

    TComponent* owner_;
    bool loading_ = false;
    std::string name_;
    std::vector<std::unique_ptr<TComponent>> components_;
};

using TObject = TComponent;

} // namespace toolkit
