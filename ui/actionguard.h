#pragma once
// The boundary of a user action (button, menu item, key, grid edit): an error
// the action throws is shown through Dialogs() and goes no further, so it
// never unwinds through Qt's event loop and the window stays usable.
//
//     connect(button, &QPushButton::clicked, this, Guarded(this, &TfrmX::Button1Click));
//     connect(edit, &QLineEdit::returnPressed, this, Guarded([this] { search(); }));
//     void TfrmX::keyPressEvent(QKeyEvent *event) { RunGuarded([&] { ... }); }

#include <QPointer>

#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

// Runs the action; false when it threw (the error was shown).
bool RunGuarded(const std::function<void()> &action);

namespace guard_detail {

template <typename F, typename Tuple, std::size_t... I>
constexpr bool invocableWithPrefix(std::index_sequence<I...>)
{
    return std::is_invocable_v<F &, std::tuple_element_t<I, Tuple> &...>;
}

template <typename F, typename Tuple, std::size_t... I>
void invokePrefix(F &f, Tuple &args, std::index_sequence<I...>)
{
    std::invoke(f, std::get<I>(args)...);
}

// Calls f with as many of the signal's arguments as it takes, as Qt does.
template <std::size_t N, typename F, typename Tuple> void invokeLongest(F &f, Tuple &args)
{
    if constexpr (invocableWithPrefix<F, Tuple>(std::make_index_sequence<N>{})) {
        invokePrefix(f, args, std::make_index_sequence<N>{});
    } else {
        static_assert(N > 0, "the slot cannot be called with the signal's arguments");
        if constexpr (N > 0) {
            invokeLongest<N - 1>(f, args);
        }
    }
}

} // namespace guard_detail

// A slot that runs f as one guarded user action.
template <typename F> auto Guarded(F f)
{
    return [f = std::move(f)](auto &&...args) mutable {
        auto kept = std::forward_as_tuple(std::forward<decltype(args)>(args)...);
        RunGuarded([&] { guard_detail::invokeLongest<sizeof...(args)>(f, kept); });
    };
}

// A slot that runs receiver->method as one guarded user action.
template <typename Receiver, typename Method> auto Guarded(Receiver *receiver, Method method)
{
    return Guarded([ receiver = QPointer<Receiver>(receiver), method ](
        auto &&...args) requires std::is_invocable_v<Method, Receiver *, decltype(args)...> {
        if (receiver) {
            std::invoke(method, receiver.data(), std::forward<decltype(args)>(args)...);
        }
    });
}
