#include "module/TF_ProcessarContabilizacaoInconsistencia.h"

#include "module/U_KORVA.h"
#include "platform/db/Database.h"
#include "platform/db/ValueText.h"

#include <QVBoxLayout>

namespace korva::module {

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget *parent)
    : framework::TF_Single_Form(parent)
    , Q_Inconsistencia(db::DataBaseName)
    , DS_Inconsistencia(&Q_Inconsistencia)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    resize(960, 520);

    Q_Inconsistencia.setObjectName(QStringLiteral("Q_Inconsistencia"));
    Q_Inconsistencia.setSql(
        QStringList{QStringLiteral("SELECT i.*, SUBSTR(i.descricao_erro, 1, 250) descricao"),
                    QStringLiteral("FROM korva_fis.inconsistencia_contabilizacao i"),
                    QStringLiteral("ORDER BY i.data, i.especie")});
    Q_Inconsistencia.declareFieldType(QStringLiteral("DATA"), db::FieldType::DateTime);
    DS_Inconsistencia.setObjectName(QStringLiteral("DS_Inconsistencia"));

    // Printing comes with the report engine; until then the button stays off.
    B_Imprime = addButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                          QStringLiteral("Imprimir o relatório"));
    B_Imprime->setEnabled(false);

    cxGrid1 = new ui::GridTableView(clientArea());
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setReadOnly(true);
    const struct
    {
        const char *field;
        const char *caption;
        int width;
    } columns[] = {{"CODIGO_EMPRESA", "Empresa", 70}, {"DATA", "Data", 140},
                   {"CHAVE", "Chave", 120},           {"ESPECIE", "Espécie", 80},
                   {"DOCUMENTO", "Documento", 110},   {"DESCRICAO", "Descrição", 420}};
    for (const auto &c : columns) {
        ui::GridColumn &column =
            cxGrid1->addColumn(QString::fromUtf8(c.field), QString::fromUtf8(c.caption), c.width);
        column.setHeaderAlignment(Qt::AlignCenter);
    }
    cxGrid1->column(0)->setSummary(ui::SummaryKind::Count, QStringLiteral("Total:,0"));
    cxGrid1->setFooterVisible(true);
    cxGrid1->setDataSource(&DS_Inconsistencia);
    contentLayout()->addWidget(cxGrid1);

    const QString hoje = db::dateText(DataServidor());
    sEmpresaContabil = NomeEmpresa(EmpresaAtual().toDouble());
    sPeriodoContabil = hoje + QStringLiteral(" a ") + hoje;
}

QString TF_ProcessarContabilizacaoInconsistencia::footerText() const
{
    return cxGrid1->footerText(0);
}

} // namespace korva::module
