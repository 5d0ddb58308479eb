#pragma once

#include <QString>

#include <exception>
#include <functional>

class QObject;

namespace korva::ui {

// The silent exception: it stops the running action without any message.
class Abort : public std::exception
{
public:
    const char *what() const noexcept override { return "Abort"; }
};

[[noreturn]] inline void abortAction()
{
    throw Abort();
}

// The text of an exception as the user and the error window see it: the database's own
// message for database errors, the UTF-8 text of anything else.
QString errorText(const std::exception &error);

// The application's one handler of exceptions that no handler caught. Without one installed,
// the error is shown in a plain error message box.
using ExceptionHook = std::function<void(QObject *sender, const std::exception &error)>;
void setExceptionHook(ExceptionHook hook);
void clearExceptionHook();
bool hasExceptionHook();

// Runs an event handler: Abort ends it quietly, any other exception goes to the hook.
// Nothing escapes into Qt's event loop.
void guarded(QObject *sender, const std::function<void()> &handler);

// Hands an exception already caught to the hook, as guarded() would.
void handleException(QObject *sender, const std::exception &error);

} // namespace korva::ui
