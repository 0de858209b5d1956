#pragma once

#include <QString>
#include <exception>
#include <functional>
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

// Calls a hook that a window gave to a non-widget class, when it gave one.
template <typename Hook, typename... Args> void callHook(const Hook& hook, Args&&... args)
{
    if (hook)
        hook(std::forward<Args>(args)...);
}

} // namespace ardeno::ui
