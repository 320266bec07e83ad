#pragma once

// The one place where errors that no handler caught end up. The toolkit must never see an
// exception leave an event handler, so every handler is connected through Guarded (or
// connectGuarded), and code that runs outside a connection (start-up, overridden events)
// runs its block through ErrorGuard::run. An error stops the handler where it was raised,
// keeps what it had done so far, and is shown in an error box captioned with the
// application's title; the program goes on.
//
// The guard sits at the outermost handler of a user's action only. A handler that our code
// runs from inside another action (a grid's row-change handler when a loader opens its list)
// is called directly, never through a signal, so its error ends that action as well.

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace ErrorGuard {

// The text shown for an error that carries no message of its own.
QString genericErrorText();

// Shows AError in the application's error box, parented to AOwner (which may be null).
void report(QWidget* AOwner, std::exception_ptr AError) noexcept;

// Runs ABlock; an escaping error is reported and false returned.
template <typename Block> bool run(QWidget* AOwner, Block&& ABlock) noexcept {
    try {
        std::forward<Block>(ABlock)();
        return true;
    } catch (...) {
        report(AOwner, std::current_exception());
        return false;
    }
}

// A handler as the toolkit calls it: guarded, and given as many of the signal's arguments as
// it takes (the toolkit tries all of them, then fewer), so a handler may ignore them all.
template <typename Handler> class GuardedCall {
public:
    GuardedCall(QWidget* AOwner, Handler AHandler)
        : FOwner(AOwner), FHandler(std::move(AHandler)) {}

    template <typename... Args, typename = std::enable_if_t<std::is_invocable_v<Handler&, Args...>>>
    void operator()(Args&&... AArgs) {
        run(FOwner.data(), [&] { std::invoke(FHandler, std::forward<Args>(AArgs)...); });
    }

private:
    QPointer<QWidget> FOwner;
    Handler FHandler;
};

// A member handler of a window, called with the arguments it takes.
template <typename Receiver, typename Method> class MemberCall {
public:
    MemberCall(Receiver* AReceiver, Method AMethod) : FReceiver(AReceiver), FMethod(AMethod) {}

    template <typename... Args,
              typename = std::enable_if_t<std::is_invocable_v<Method, Receiver*, Args...>>>
    void operator()(Args&&... AArgs) {
        std::invoke(FMethod, FReceiver, std::forward<Args>(AArgs)...);
    }

private:
    Receiver* FReceiver;
    Method FMethod;
};

} // namespace ErrorGuard

// A callable for QObject::connect that runs AHandler guarded; error boxes are parented to
// AOwner while it exists.
template <typename Handler>
ErrorGuard::GuardedCall<Handler> Guarded(QWidget* AOwner, Handler AHandler) {
    return {AOwner, std::move(AHandler)};
}

// Connects ASignal of ASender to the member AMethod of the window AReceiver, guarded; the
// connection ends with the window.
template <typename Sender, typename Signal, typename Receiver, typename Method>
QMetaObject::Connection connectGuarded(const Sender* ASender, Signal ASignal, Receiver* AReceiver,
                                       Method AMethod) {
    static_assert(std::is_base_of_v<QWidget, Receiver>, "handlers belong to a window");
    return QObject::connect(
        ASender, ASignal, AReceiver,
        Guarded(AReceiver, ErrorGuard::MemberCall<Receiver, Method>(AReceiver, AMethod)));
}
