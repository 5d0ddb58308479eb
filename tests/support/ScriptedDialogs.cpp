/*
 * Swaps in a scripted dialog service and modal driver for the lifetime of a test, answering from
 * queues the test fills beforehand. ScriptedDialogs creates a Service, installs it and keeps the
 * displaced service, then reinstalls that one on destruction. answer, answerInput and answerFile
 * append to the Service's queues, and each dialog call consumes from the front. Messages and file
 * requests are recorded so the test can check them afterwards. ModalScript installs a driver that
 * records each modal window's objectName and hands the window to the next queued handler.
 */
#include "ScriptedDialogs.h"

#include "platform/ui/ModalResult.h"

namespace korva::test {

class ScriptedDialogs::Service final : public ui::DialogService
{
public:
    int message(const ui::Message &message) override
    {
        messages.push_back(message);
        // Scripted results come first, in the order given; the message is already recorded whether
        // or not one is left.
        if (!results.empty()) {
            const int result = results.front();
            results.pop_front();
            return result;
        }
        // With no script left, Ok wins over Yes, so an Ok|Cancel box gives mrOk, a Yes|No box
        // gives mrYes, and a box with neither gives mrCancel.
        if (message.buttons.testFlag(ui::MsgDlgButton::Ok))
            return ui::mrOk;
        if (message.buttons.testFlag(ui::MsgDlgButton::Yes))
            return ui::mrYes;
        return ui::mrCancel;
    }

    std::optional<QString> input(const ui::InputRequest &) override
    {
        // An empty queue and a queued nullopt look the same to the caller: both mean the user
        // cancelled.
        if (inputs.empty())
            return std::nullopt;
        std::optional<QString> value;
        value.swap(inputs.front());
        inputs.pop_front();
        return value;
    }

    // The request is recorded before it is answered, so fileRequests also lists dialogs that got
    // no scripted answer and shows them as the caller built them.
    bool fileDialog(ui::FileDialogRequest &request) override
    {
        fileRequests.push_back(request);
        if (files.empty())
            return false;
        const auto [chosen, filterIndex] = files.front();
        files.pop_front();
        if (!chosen)
            return false;
        request.fileName = *chosen;
        // A negative index leaves the filter the caller proposed untouched; a missing or nullopt
        // name returns false and leaves the whole request untouched.
        if (filterIndex >= 0)
            request.filterIndex = filterIndex;
        return true;
    }

    std::vector<ui::Message> messages;
    std::deque<int> results;
    std::deque<std::optional<QString>> inputs;
    std::deque<std::pair<std::optional<QString>, int>> files;
    std::vector<ui::FileDialogRequest> fileRequests;
};

// service_ is a non-owning pointer that stays valid while the installed unique_ptr owns the
// Service.
ScriptedDialogs::ScriptedDialogs()
    : service_(new Service)
{
    previous_ = ui::installDialogService(std::unique_ptr<ui::DialogService>(service_));
}

ScriptedDialogs::~ScriptedDialogs()
{
    // The returned unique_ptr, normally holding the scripted Service, is a discarded temporary, so
    // the Service is deleted here.
    ui::installDialogService(std::move(previous_));
}

void ScriptedDialogs::answer(std::initializer_list<int> results)
{
    service_->results.insert(service_->results.end(), results);
}

void ScriptedDialogs::answerInput(std::optional<QString> value)
{
    service_->inputs.push_back(std::move(value));
}

void ScriptedDialogs::answerFile(std::optional<QString> fileName, int filterIndex)
{
    service_->files.emplace_back(std::move(fileName), filterIndex);
}

const std::vector<ui::FileDialogRequest> &ScriptedDialogs::fileRequests() const
{
    return service_->fileRequests;
}

const std::vector<ui::Message> &ScriptedDialogs::messages() const
{
    return service_->messages;
}

QStringList ScriptedDialogs::texts() const
{
    QStringList texts;
    for (const ui::Message &message : service_->messages)
        texts.append(message.text);
    return texts;
}

void ScriptedDialogs::clear()
{
    // Clears only the recorded messages; queued answers and recorded file requests stay.
    service_->messages.clear();
}

ModalScript::ModalScript()
{
    // The driver captures this, so the ModalScript must outlive every modal shown while it is
    // installed.
    previous_ = ui::setModalDriver([this](QDialog &dialog) {
        shown_.append(dialog.objectName());
        if (queue_.empty()) {
            dialog.done(ui::mrCancel);
            return;
        }
        // The handler is taken off the queue before it runs, so a window it opens in turn goes to
        // the following handler.
        Handler handler = std::move(queue_.front());
        queue_.pop_front();
        handler(dialog);
    });
}

ModalScript::~ModalScript()
{
    ui::setModalDriver(std::move(previous_));
}

void ModalScript::then(Handler handler)
{
    queue_.push_back(std::move(handler));
}

} // namespace korva::test
