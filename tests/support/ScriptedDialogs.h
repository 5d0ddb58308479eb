#pragma once

#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"

#include <QDialog>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace korva::test {

// Answers the module's message boxes, input boxes and file dialogs from a script and records
// every message shown. Installed for the lifetime of the object.
class ScriptedDialogs
{
public:
    ScriptedDialogs();
    ~ScriptedDialogs();
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    // The next message boxes are answered with these results in order; afterwards, with the
    // first button of each (OK, or Yes).
    void answer(std::initializer_list<int> results);
    void answerInput(std::optional<QString> value);
    // The next file dialog returns this name; a filter index of 0 or more is the filter the
    // user chose (else the one the dialog proposed stays).
    void answerFile(std::optional<QString> fileName, int filterIndex = -1);
    // Every file dialog asked for, as the caller asked (title, filter, proposed name).
    const std::vector<ui::FileDialogRequest> &fileRequests() const;

    const std::vector<ui::Message> &messages() const;
    QStringList texts() const;
    void clear();

private:
    class Service;
    Service *service_;
    std::unique_ptr<ui::DialogService> previous_;
};

// Drives modal windows: each window shown modally is handed to the next handler of the
// queue (or, when it is empty, to the fallback, which closes it with mrCancel).
class ModalScript
{
public:
    using Handler = std::function<void(QDialog &)>;
    ModalScript();
    ~ModalScript();
    ModalScript(const ModalScript &) = delete;
    ModalScript &operator=(const ModalScript &) = delete;

    void then(Handler handler);
    QStringList shown() const { return shown_; } // objectNames of the windows shown, in order

private:
    std::deque<Handler> queue_;
    QStringList shown_;
    ui::ModalDriver previous_;
};

} // namespace korva::test
