#pragma once

#include "platform/ui/ModalResult.h"

#include <QFlags>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace korva::ui {

enum class MsgDlgType { Warning, Error, Information, Confirmation };

enum class MsgDlgButton { Yes = 0x1, No = 0x2, Ok = 0x4, Cancel = 0x8 };
Q_DECLARE_FLAGS(MsgDlgButtons, MsgDlgButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(MsgDlgButtons)

struct Message
{
    QString text;
    MsgDlgType type = MsgDlgType::Information;
    MsgDlgButtons buttons = MsgDlgButton::Ok;
    QString caption; // empty: the type's own (messageCaption)
};

struct InputRequest
{
    QString caption;
    QString prompt;
    QString value;
};

enum class FileDialogKind { Open, Save };

struct FileDialogRequest
{
    FileDialogKind kind = FileDialogKind::Open;
    QString title;
    QString filter;     // "Excel (*.xls);;Excel 2007 (*.xlsx)"
    QString defaultExt; // without the dot
    QString fileName;   // proposed, and the chosen one on return
    int filterIndex = 0;
    QWidget *parent = nullptr; // the active window when none
};

// Every message box, input box and file dialog of the module goes through one service, so
// that tests can answer them. Production shows real Qt dialogs.
class DialogService
{
public:
    virtual ~DialogService() = default;
    virtual int message(const Message &message) = 0; // the modal result of the button pressed
    virtual std::optional<QString> input(const InputRequest &request) = 0; // none: cancelled
    virtual bool fileDialog(FileDialogRequest &request) = 0;
};

// Replaces the service (nullptr restores the real dialogs); returns the one replaced.
std::unique_ptr<DialogService> installDialogService(std::unique_ptr<DialogService> service);

int MessageDlg(const QString &text, MsgDlgType type, MsgDlgButtons buttons);
int MessageDlg(const Message &message); // a box with a caption of its own
void ShowMessage(const QString &text); // information with OK
std::optional<QString> InputQuery(const QString &caption, const QString &prompt,
                                  const QString &value = {});
bool executeFileDialog(FileDialogRequest &request);

// The caption a message box of this type carries.
QString messageCaption(MsgDlgType type);

} // namespace korva::ui
