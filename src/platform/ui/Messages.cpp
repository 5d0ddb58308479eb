/*
 * Sends every message box, input prompt and file dialog through one replaceable DialogService held
 * in a function-local static. The default QtDialogs builds the matching Qt dialog over the active
 * window, runs it through runModal and turns the outcome into a result code, an optional text or
 * an updated request. installDialogService swaps that service, and the free functions below only
 * forward to whichever service is installed when they are called.
 */
#include "platform/ui/Messages.h"

#include "platform/ui/ModalRunner.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace korva::ui {

namespace {

// A type outside the four listed cases gets no icon.
QMessageBox::Icon iconOf(MsgDlgType type)
{
    switch (type) {
    case MsgDlgType::Warning:
        return QMessageBox::Warning;
    case MsgDlgType::Error:
        return QMessageBox::Critical;
    case MsgDlgType::Information:
        return QMessageBox::Information;
    case MsgDlgType::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

struct ButtonText
{
    MsgDlgButton button;
    QMessageBox::StandardButton standard;
    const char *text;
    int result;
};

// Buttons are added in this order, and a clicked standard button is looked up here to find its
// result code.
const ButtonText buttonTexts[] = {
    {MsgDlgButton::Yes, QMessageBox::Yes, "&Sim", mrYes},
    {MsgDlgButton::No, QMessageBox::No, "&Não", mrNo},
    {MsgDlgButton::Ok, QMessageBox::Ok, "OK", mrOk},
    {MsgDlgButton::Cancel, QMessageBox::Cancel, "Cancelar", mrCancel},
};

class QtDialogs final : public DialogService
{
public:
    int message(const Message &message) override
    {
        // An empty caption falls back to the type's standard caption.
        const QString caption =
            message.caption.isEmpty() ? messageCaption(message.type) : message.caption;
        QMessageBox box(iconOf(message.type), caption, message.text,
                        QMessageBox::NoButton, QApplication::activeWindow());
        box.setObjectName(QStringLiteral("MessageDlg"));
        for (const ButtonText &b : buttonTexts) {
            if (message.buttons.testFlag(b.button))
                box.addButton(b.standard)->setText(QString::fromUtf8(b.text));
        }
        // Esc prefers Cancel, then No; with neither present, QMessageBox picks the escape button
        // itself.
        if (message.buttons.testFlag(MsgDlgButton::Cancel))
            box.setEscapeButton(QMessageBox::Cancel);
        else if (message.buttons.testFlag(MsgDlgButton::No))
            box.setEscapeButton(QMessageBox::No);
        runModal(box);
        const auto clicked = box.standardButton(box.clickedButton());
        for (const ButtonText &b : buttonTexts) {
            if (b.standard == clicked)
                return b.result;
        }
        // Reached when no listed button was clicked (clickedButton() gives NoButton), so closing
        // the box counts as cancel.
        return mrCancel;
    }

    std::optional<QString> input(const InputRequest &request) override
    {
        QInputDialog dialog(QApplication::activeWindow());
        dialog.setObjectName(QStringLiteral("InputBox"));
        dialog.setWindowTitle(request.caption);
        dialog.setLabelText(request.prompt);
        dialog.setTextValue(request.value);
        dialog.setOkButtonText(QStringLiteral("OK"));
        dialog.setCancelButtonText(QStringLiteral("Cancelar"));
        // Cancel or close gives nullopt, so callers can tell a cancelled prompt from an empty
        // answer.
        if (runModal(dialog) != QDialog::Accepted)
            return std::nullopt;
        return dialog.textValue();
    }

    bool fileDialog(FileDialogRequest &request) override
    {
        // The dialog opens in the folder of the suggested file name, over the given parent or else
        // the active window.
        QFileDialog dialog(request.parent ? request.parent : QApplication::activeWindow(),
                           request.title,
                           QFileInfo(request.fileName).path(), request.filter);
        dialog.setObjectName(QStringLiteral("FileDialog"));
        const bool save = request.kind == FileDialogKind::Save;
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // Save accepts a new name; Open only accepts a file that exists.
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(request.defaultExt);
        // The module's routines ask their own question about an existing file.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (!request.fileName.isEmpty())
            dialog.selectFile(request.fileName);
        // filterIndex counts the ";;"-separated entries: with "Text (*.txt);;All (*)" and index 1,
        // "All (*)" is preselected. An out-of-range index keeps the dialog's default filter.
        const QStringList filters = request.filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
        if (request.filterIndex >= 0 && request.filterIndex < filters.size())
            dialog.selectNameFilter(filters.at(request.filterIndex));
        // On cancel the request is left exactly as it came in.
        if (runModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        request.fileName = dialog.selectedFiles().constFirst();
        // Becomes -1 when the chosen filter is not one of the split entries.
        request.filterIndex = int(filters.indexOf(dialog.selectedNameFilter()));
        return true;
    }
};

std::unique_ptr<DialogService> &service()
{
    // Created on first use, so the Qt dialogs serve until something else is installed.
    static std::unique_ptr<DialogService> installed = std::make_unique<QtDialogs>();
    return installed;
}

} // namespace

std::unique_ptr<DialogService> installDialogService(std::unique_ptr<DialogService> newService)
{
    if (!newService)
        newService = std::make_unique<QtDialogs>();
    // Passing null restores the default. The previous service is handed back to the caller, who
    // can reinstall it later.
    return std::exchange(service(), std::move(newService));
}

QString messageCaption(MsgDlgType type)
{
    switch (type) {
    case MsgDlgType::Warning:
        return QStringLiteral("Aviso");
    case MsgDlgType::Error:
        return QStringLiteral("Erro");
    case MsgDlgType::Information:
        return QStringLiteral("Informação");
    case MsgDlgType::Confirmation:
        return QStringLiteral("Confirmação");
    }
    return {};
}

int MessageDlg(const QString &text, MsgDlgType type, MsgDlgButtons buttons)
{
    // The caption is left empty so the service can choose one by type.
    return service()->message({text, type, buttons, {}});
}

int MessageDlg(const Message &message)
{
    return service()->message(message);
}

void ShowMessage(const QString &text)
{
    // The clicked button is ignored, since there is only OK.
    MessageDlg(text, MsgDlgType::Information, MsgDlgButton::Ok);
}

std::optional<QString> InputQuery(const QString &caption, const QString &prompt,
                                  const QString &value)
{
    return service()->input({caption, prompt, value});
}

bool executeFileDialog(FileDialogRequest &request)
{
    return service()->fileDialog(request);
}

} // namespace korva::ui
