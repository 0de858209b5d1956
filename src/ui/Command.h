#pragma once

#include "db/Error.h"

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace ardeno::ui {

// Ends the command that raised it without any message (the user backed out, or was refused after a
// window already said so). Changes the command made before stay made.
class Abort : public std::exception
{
public:
    const char* what() const noexcept override { return "aborted"; }
};

// Runs a command of a window: a database or layer error is shown in the standard error box and ends
// the command; an Abort ends it silently. Returns false when the command did not run to its end.
bool runCommand(const std::function<void()>& command);

// Connects a control's signal to a handler run as a command (through runCommand). The handler is a
// member function of the receiver taking no arguments, or any callable taking none; the signal's own
// arguments are dropped. The connection ends with the receiver.
//
// A command never runs inside itself: a second press that arrives while it runs (a double-click let
// through by its question, its progress window or its message) is ignored, so a button that writes a
// document cannot write it twice at once.
template <typename Sender, typename Signal, typename Receiver, typename Handler>
QMetaObject::Connection onCommand(Sender* sender, Signal signal, Receiver* receiver, Handler handler)
{
    // While the command runs; holds its own share of the flag, which the connection may drop meanwhile.
    struct Running
    {
        explicit Running(std::shared_ptr<bool> shared)
            : flag(std::move(shared))
        {
            *flag = true;
        }
        ~Running() { *flag = false; }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
        std::shared_ptr<bool> flag;
    };
    auto running = std::make_shared<bool>(false);
    return QObject::connect(sender, signal, receiver, [receiver, handler, running] {
        if (*running)
            return;
        const Running guard(running);
        runCommand([&] {
            if constexpr (std::is_member_function_pointer_v<Handler>) {
                (receiver->*handler)();
            } else {
                Q_UNUSED(receiver) // a callable runs without it; the connection still ends with it
                handler();
            }
        });
    });
}

// Calls a stock or document command for a window. When the connection fell while the command's COMMIT
// was on its way, nobody knows whether it was stored: `refresh` first reads again what the window shows,
// then the error goes on to the clerk. Only a refresh that read the screen again lets the message say
// "A tela foi atualizada"; when it fails, the clerk reads the first error as it was.
template <typename Call, typename Refresh>
decltype(auto) refreshingOnUnknownOutcome(Call&& call, Refresh&& refresh)
{
    try {
        return std::forward<Call>(call)();
    } catch (const db::CommitOutcomeUnknownError& unknown) {
        try {
            refresh();
        } catch (const db::Error&) {
            throw unknown;
        }
        throw unknown.screenRefreshed();
    }
}

// Calls a hook that a window gave to a non-widget class, when it gave one.
template <typename Hook, typename... Args> void callHook(const Hook& hook, Args&&... args)
{
    if (hook)
        hook(std::forward<Args>(args)...);
}

} // namespace ardeno::ui
