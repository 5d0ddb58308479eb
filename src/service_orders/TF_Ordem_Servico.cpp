#include "TF_Ordem_Servico.h"

#include "Messages.h"
#include "Translation.h"
#include "U_KORVA.h"
#include "ValueText.h"
#include "WorkstationClock.h"

#include <QFormLayout>
#include <QLabel>

namespace korva::service_orders {

namespace {

QLabel *sessionValue(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

TF_Ordem_Servico::TF_Ordem_Servico(QWidget *parent)
    : framework::TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_Ordem_Servico"));
    setWindowTitle(QStringLiteral("Ordem Serviço"));
    resize(900, 560);

    Label_Empresa = sessionValue(QStringLiteral("Label_Empresa"), clientArea());
    Label_Usuario = sessionValue(QStringLiteral("Label_Usuario"), clientArea());
    Label_DataServidor = sessionValue(QStringLiteral("Label_DataServidor"), clientArea());
    auto *session = new QFormLayout;
    session->setContentsMargins(16, 16, 16, 16);
    session->setVerticalSpacing(10);
    session->addRow(QStringLiteral("Empresa:"), Label_Empresa);
    session->addRow(QStringLiteral("Usuário:"), Label_Usuario);
    session->addRow(QStringLiteral("Data do servidor:"), Label_DataServidor);
    contentLayout()->addLayout(session);
    contentLayout()->addStretch(1);

    siLang_F_Ordem_Servico = new ui::FormTranslation(this);
    const ui::Texts sair = {QStringLiteral("&Sair"), QStringLiteral("&Salir"),
                            QStringLiteral("E&xit")};
    siLang_F_Ordem_Servico->addProperty(B_Sair, "text", sair);
    siLang_F_Ordem_Servico->addProperty(Sair1, "text", sair);
}

void TF_Ordem_Servico::formShow()
{
    const QVariant empresa = EmpresaAtual();
    Label_Empresa->setText(
        empresa.isNull()
            ? QStringLiteral("(nenhuma)")
            : QStringLiteral("%1 - %2").arg(empresa.toString(), NomeEmpresa(empresa.toDouble())));
    Label_Usuario->setText(UsuarioBanco());
    Label_DataServidor->setText(db::dateText(DataServidor()));
}

void TF_Ordem_Servico::ExibeJanela(bool modal)
{
    if (!modal) {
        Show();
        return;
    }
    const QDateTime server = DataServidor();
    if (module::clocksTooFarApart(server, module::workstationNow())) {
        ui::MessageDlg(QStringLiteral("Data/hora do servidor é muito diferente do computador "
                                      "local."),
                       ui::MsgDlgType::Warning, ui::MsgDlgButton::Ok);
        return;
    }
    ShowModal();
}

} // namespace korva::service_orders
