#include "platform/ui/Guard.h"

#include "platform/db/DbError.h"
#include "platform/ui/Messages.h"

namespace korva::ui {

namespace {

ExceptionHook &hook()
{
    static ExceptionHook installed;
    return installed;
}

} // namespace

QString errorText(const std::exception &error)
{
    if (const auto *dbError = dynamic_cast<const db::DbError *>(&error))
        return dbError->message();
    return QString::fromUtf8(error.what());
}

void setExceptionHook(ExceptionHook newHook)
{
    hook() = std::move(newHook);
}

void clearExceptionHook()
{
    hook() = nullptr;
}

bool hasExceptionHook()
{
    return bool(hook());
}

void handleException(QObject *sender, const std::exception &error)
{
    if (dynamic_cast<const Abort *>(&error))
        return;
    // Copied first: the hook may replace itself while it runs.
    const ExceptionHook current = hook();
    if (!current) {
        MessageDlg(errorText(error), MsgDlgType::Error, MsgDlgButton::Ok);
        return;
    }
    try {
        current(sender, error);
    } catch (const Abort &) {
        // The hook chose to stop quietly.
    } catch (const std::exception &hookError) {
        // The hook itself failed: the user still learns of both errors.
        MessageDlg(errorText(error) + QStringLiteral("\n\n") + errorText(hookError),
                   MsgDlgType::Error, MsgDlgButton::Ok);
    }
}

void guarded(QObject *sender, const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const Abort &) {
        // The silent end of an action: nothing to show.
    } catch (const std::exception &error) {
        handleException(sender, error);
    }
}

} // namespace korva::ui
