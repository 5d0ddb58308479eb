/*
 * Hands the file to the desktop as a local-file URL; when openUrl reports failure, a modal warning
 * with a single OK button is shown and the function returns without telling the caller.
 */
#include "framework/SpreadsheetOpener.h"

#include "platform/ui/Messages.h"

#include <QDesktopServices>
#include <QUrl>

namespace korva::framework {

void openSpreadsheet(const QString &fileName)
{
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(fileName)))
        return;
    ui::Message warning;
    warning.text = QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\n"
                                  "Verifique se algum destes softwares estão instalado!");
    warning.type = ui::MsgDlgType::Warning;
    warning.buttons = ui::MsgDlgButton::Ok;
    warning.caption = QStringLiteral(".:: Advertência ::.");
    ui::MessageDlg(warning);
}

} // namespace korva::framework
