/*
 * Shared helpers of the service-order windows: a warning box, a read-only look for edits, a guard
 * against changing closed orders, calls into the module's two search dialogs and the lookup that
 * fills a description after a code is left.
 */
#include "service_orders/ScreenParts.h"

#include "framework/TF_PesquisaGlobal.h"
#include "module/Session.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>

namespace korva::service_orders {

void warn(const QString &text)
{
    ui::MessageDlg(text, ui::MsgDlgType::Warning, ui::MsgDlgButton::Ok);
}

void showAsInformation(QLineEdit *edit)
{
    QFont bold = edit->font();
    bold.setBold(true);
    edit->setFont(bold);
    QPalette info = edit->palette();
    // Base and text take the palette's tool-tip colours, setting the edit apart from the fields
    // the user types into.
    info.setColor(QPalette::Base, info.color(QPalette::ToolTipBase));
    info.setColor(QPalette::Text, info.color(QPalette::ToolTipText));
    edit->setPalette(info);
}

void refuseClosedOrder(db::Query &order)
{
    const QString situation = order.fieldByName(QStringLiteral("SITUACAO")).asString();
    // Only "E" and "P" stop the post; any other situation, empty included, passes.
    if (situation == QStringLiteral("E")) {
        warn(QStringLiteral("Ordem de Serviço Encerrada!"));
        ui::abortAction();
    }
    if (situation == QStringLiteral("P")) {
        warn(QStringLiteral("Ordem de Serviço Pré-Encerrada!"));
        ui::abortAction();
    }
}

QVariant runSearch(const QString &sql, int resultField, bool wordSearch)
{
    framework::TF_PesquisaGlobal *search = module::globals().F_PesquisaGlobal;
    if (!search)
        return {};
    // The shared dialog's query is closed before its SQL changes, and ResultField and WordSearch
    // are set on every call because the dialog keeps them between calls.
    search->Query->close();
    search->Query->setSql(sql);
    search->ResultField = resultField;
    search->WordSearch = wordSearch;
    return search->Open();
}

QVariant runWordSearch5(const QString &sql, int resultField, int wordField,
                        const QString &orderField)
{
    framework::TF_PesquisaGlobal5 *search = module::globals().F_PesquisaGlobal5;
    if (!search)
        return {};
    constexpr int contendo = 3; // the operators start "Iniciado", "Finalizado", "Contendo"
    return search->Open(sql, resultField, wordField, contendo, framework::pgWordSearch,
                        orderField);
}

void lookUpDescription(const QVariant &key, db::Field description,
                       const std::function<QVariant()> &find, const QString &what, QWidget *edit)
{
    // A code of only spaces counts as empty, and then find is not called.
    if (key.toString().trimmed().isEmpty()) {
        description.clear();
        return;
    }
    const QVariant found = find();
    if (found.isNull()) {
        warn(what + QStringLiteral(" inválido ou não cadastrado!"));
        description.clear();
        edit->setFocus();
        ui::abortAction();
    }
    description.setValue(found);
}

} // namespace korva::service_orders
