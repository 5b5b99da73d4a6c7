#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace tessomar {

class Actionable;

// One operation of a class reached by name: a member function taking nothing
// or one argument by const reference.
class Action {
public:
    template <class C, class Arg>
    Action(std::string name, void (C::*fn)(const Arg&))
        : name_(std::move(name)),
          argType_(typeid(Arg)),
          invoke_([fn](Actionable& self, const void* arg) {
              (as<C>(self).*fn)(*static_cast<const Arg*>(arg));
          }) {}
    template <class C>
    Action(std::string name, void (C::*fn)())
        : name_(std::move(name)),
          invoke_([fn](Actionable& self, const void*) { (as<C>(self).*fn)(); }) {}

    const std::string& name() const { return name_; }
    // An action without argument takes any call.
    bool takes(std::type_index argType) const { return !argType_ || *argType_ == argType; }
    void invoke(Actionable& self, const void* arg) const { invoke_(self, arg); }

private:
    template <class C>
    static C& as(Actionable& self);

    std::string name_;
    std::optional<std::type_index> argType_;
    std::function<void(Actionable&, const void*)> invoke_;
};

// A class's actions by name, declared once and inherited: a subclass's table
// names its base's table, and its own entries win over the base's.
//
//   const tessomar::ActionTable& actions() const override {
//       static const tessomar::ActionTable table(Window::actions(), {
//           {"slideIn", &HelpWindow::slideIn},
//           {"destroy", &HelpWindow::destroy},
//       });
//       return table;
//   }
class ActionTable {
public:
    ActionTable() = default;
    ActionTable(std::initializer_list<Action> actions) : actions_(actions) {}
    ActionTable(const ActionTable& base, std::initializer_list<Action> actions)
        : base_(&base), actions_(actions) {}

    const Action* find(std::string_view name) const {
        for (const auto& a : actions_)
            if (a.name() == name) return &a;
        return base_ ? base_->find(name) : nullptr;
    }

    static const ActionTable& none() {
        static const ActionTable empty;
        return empty;
    }

private:
    const ActionTable* base_ = nullptr;
    std::vector<Action> actions_;
};

// An object whose operations can be called by name: timeline targets, and
// callbacks given as "an object whose operation of that name is called".
// What to do about a missing name is the caller's to say.
class Actionable {
public:
    virtual ~Actionable() = default;

    // Calls the action with `arg`; false when there is none of that name
    // taking that argument.
    template <class Arg>
    bool callAction(std::string_view name, const Arg& arg) {
        const Action* a = actions().find(name);
        if (!a || !a->takes(typeid(Arg))) return false;
        a->invoke(*this, &arg);
        return true;
    }
    bool callAction(std::string_view name) {
        const Action* a = actions().find(name);
        if (!a || !a->takes(typeid(void))) return false;
        a->invoke(*this, nullptr);
        return true;
    }
    bool hasAction(std::string_view name) const { return actions().find(name) != nullptr; }

protected:
    virtual const ActionTable& actions() const { return ActionTable::none(); }
};

template <class C>
C& Action::as(Actionable& self) {
    // A table only lists functions of its own class and its bases, and only that
    // class's objects return it; members of a second base are reached across.
    if constexpr (std::is_base_of_v<Actionable, C>)
        return static_cast<C&>(self);
    else
        return dynamic_cast<C&>(self);
}

}  // namespace tessomar
