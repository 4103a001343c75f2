#pragma once

#include "shell/error_handler.h"

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace velto::app {

// An exception must never leave a slot: Qt does not expect it. Every command
// runs inside this guard, which hands any error to the error handler.
template <typename F>
void runGuarded(F &&command) noexcept {
    try {
        std::forward<F>(command)();
    } catch (...) {
        ErrorHandler::instance().reportException(std::current_exception());
    }
}

// A slot functor that runs `command` guarded. The command may take the
// signal's arguments or none.
template <typename F>
auto guarded(F command) {
    return [command = std::move(command)](auto &&...args) {
        runGuarded([&] {
            if constexpr (std::is_invocable_v<const F &, decltype(args)...>)
                std::invoke(command, std::forward<decltype(args)>(args)...);
            else
                std::invoke(command);
        });
    };
}

// The same for a handler of a window: guarded(this, &TForm1::N88Click).
template <typename Object, typename Method>
auto guarded(Object *object, Method method) {
    return guarded([object, method](auto &&...args) {
        if constexpr (std::is_invocable_v<Method, Object *, decltype(args)...>)
            std::invoke(method, object, std::forward<decltype(args)>(args)...);
        else
            std::invoke(method, object);
    });
}

}  // namespace velto::app
