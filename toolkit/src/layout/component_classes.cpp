/*
 * Turns a class name from a layout into a new component. The table pairs a name from ClassNameOf
 * with a function that creates that class through the owner; it is built on the first call and
 * kept.
 */
#include "layout/component_classes.h"

#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/media_player.h"
#include "toolkit/panel.h"
#include "toolkit/speed_button.h"
#include "toolkit/timer.h"

#include <algorithm>
#include <string>
#include <vector>

namespace toolkit {

namespace {

struct ComponentClass {
    std::string name;
    TComponent* (*create)(TComponent& owner);
};

template <class... Classes> std::vector<ComponentClass> ClassesOf() {
    return {{ClassNameOf(typeid(Classes)),
             [](TComponent& owner) -> TComponent* { return owner.CreateComponent<Classes>(); }}...};
}

} // namespace

TComponent* CreateComponentOfClass(TComponent& owner, std::string_view className) {
    // A layout can name only the classes in this list; for others the search below ends in
    // nullptr.
    static const std::vector<ComponentClass> classes =
        ClassesOf<TLabel, TSpeedButton, TImage, TPanel, TMediaPlayer, TTimer>();
    const auto found = std::find_if(classes.begin(), classes.end(), [className](const ComponentClass& each) {
        return each.name == className;
    });
    return found == classes.end() ? nullptr : found->create(owner);
}

} // namespace toolkit
