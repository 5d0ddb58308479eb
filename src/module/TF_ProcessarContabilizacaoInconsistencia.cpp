/*
 * A window listing accounting posting inconsistencies in a read-only grid, with a printable report
 * of the same rows. The grid reads through DS_Inconsistencia and the report through a QuerySource,
 * and both rest on Q_Inconsistencia. The constructor sets the SQL but does not open it, so the
 * caller opens the query, as TF_Erro does, before showing the window. The company and period texts
 * are worked out once, at construction, and written into the report header by beforePrint at print
 * time.
 */
#include "module/TF_ProcessarContabilizacaoInconsistencia.h"

#include "framework/Printing.h"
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
    // SUBSTR limits the grid's DESCRICAO column to 250 characters. The report prints the full
    // DESCRICAO_ERRO instead. Rows are sorted by date, then by species.
    Q_Inconsistencia.setSql(
        QStringList{QStringLiteral("SELECT i.*, SUBSTR(i.descricao_erro, 1, 250) descricao"),
                    QStringLiteral("FROM korva_fis.inconsistencia_contabilizacao i"),
                    QStringLiteral("ORDER BY i.data, i.especie")});
    // DATA is declared DateTime, so the grid and the report treat it as a date-time value.
    Q_Inconsistencia.declareFieldType(QStringLiteral("DATA"), db::FieldType::DateTime);
    DS_Inconsistencia.setObjectName(QStringLiteral("DS_Inconsistencia"));

    B_Imprime = addButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                          QStringLiteral("Imprimir o relatório"), QStyle::SP_DialogSaveButton);
    ui::onClick(B_Imprime, [this] { framework::printReport(Relatorio.layout(), this, false); });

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
    // Column 0 is CODIGO_EMPRESA, and its footer shows the count of rows. footerText reads this
    // value back.
    cxGrid1->column(0)->setSummary(ui::SummaryKind::Count, QStringLiteral("Total:,0"));
    cxGrid1->setFooterVisible(true);
    cxGrid1->setDataSource(&DS_Inconsistencia);
    contentLayout()->addWidget(cxGrid1);

    // The period uses the server's date for both ends, giving "dd/mm/yyyy a dd/mm/yyyy" with the
    // same day twice.
    const QString hoje = db::dateText(DataServidor());
    sEmpresaContabil = NomeEmpresa(EmpresaAtual().toDouble());
    sPeriodoContabil = hoje + QStringLiteral(" a ") + hoje;
    buildRelatorio();
}

void TF_ProcessarContabilizacaoInconsistencia::buildRelatorio()
{
    report::Report &r = Relatorio;
    r.title = QStringLiteral("Relação Inconsistências Contabilização");
    r.setSource(std::make_shared<report::QuerySource>(&Q_Inconsistencia));
    const double width = r.bandWidth();
    const QFont plain = report::reportFont(8);
    const QFont bold = report::reportFont(8, true);

    report::Band &header = r.pageHeader();
    header.height = 24;
    header.addText({0, 0, width, 9}, r.title, report::reportFont(13, true), Qt::AlignCenter);
    header.addText({0, 11, 20, 5}, QStringLiteral("Empresa:"), bold);
    // This element starts empty. beforePrint finds it by this name, so the two names must stay the
    // same.
    header.addText({20, 11, width - 20, 5}, {}, plain).name = QStringLiteral("pplbEmpresa");
    header.addText({0, 16, 20, 5}, QStringLiteral("Período:"), bold);
    header.addText({20, 16, width - 20, 5}, {}, plain).name = QStringLiteral("pplbPeriodo");
    header.addLine({0, 23}, {width, 23}, 0.3);

    // Empresa, Data, Chave, Espécie, Documento and the error text over the rest.
    const struct
    {
        const char *caption;
        const char *field;
        double width;
    } columns[] = {{"Empresa", "CODIGO_EMPRESA", 16}, {"Data", "DATA", 20},
                   {"Chave", "CHAVE", 24},            {"Espécie", "ESPECIE", 16},
                   {"Documento", "DOCUMENTO", 24},    {"Descrição", "DESCRICAO_ERRO", 0}};
    r.columnHeader().height = 6;
    r.columnHeader().background = QColor(192, 192, 192);
    r.detail().height = 5;
    double left = 0;
    for (const auto &c : columns) {
        // The fixed widths add up to 16+20+24+16+24 = 100, so the description takes whatever is
        // left. With a band width of 190 it gets 90.
        const double w = c.width > 0 ? c.width : width - left;
        r.columnHeader().addText({left, 0, w - 1, 6}, QString::fromUtf8(c.caption), bold);
        // Fixed columns are one unit narrower than their slot, which leaves a gap. The description
        // is a memo instead, starting half a unit down and spanning its full slot.
        if (c.width > 0)
            r.detail().addField({left, 0, w - 1, 5}, QString::fromLatin1(c.field), plain);
        else // the whole text, over as many lines and pages as it takes
            r.detail().addMemo({left, 0.5, w, 4}, QString::fromLatin1(c.field), plain);
        left += w;
    }

    report::Band &footer = r.pageFooter();
    footer.height = 8;
    footer.addLine({0, 1}, {width, 1}, 0.3);
    // Footer positions are absolute and do not follow bandWidth.
    footer.addText({0, 2.5, 80, 5}, QStringLiteral("Korva - Sistemas Corporativos - RB"), plain);
    footer.addText({110, 2.5, 14, 5}, QStringLiteral("Emissão:"), plain);
    footer.addSystemData({124, 2.5, 20, 5}, report::SystemData::Date, plain);
    footer.addText({160, 2.5, 10, 5}, QStringLiteral("Pag.:"), plain);
    footer.addSystemData({170, 2.5, 20, 5}, report::SystemData::PageNumber, plain,
                         Qt::AlignRight | Qt::AlignVCenter);

    // This runs when the report prints, and copies the texts worked out in the constructor into
    // the header elements named pplbEmpresa and pplbPeriodo.
    r.beforePrint = [this](report::Report &report) {
        report.findElement(QStringLiteral("pplbEmpresa"))->text = sEmpresaContabil;
        report.findElement(QStringLiteral("pplbPeriodo"))->text = sPeriodoContabil;
    };
}

QString TF_ProcessarContabilizacaoInconsistencia::footerText() const
{
    // Returns the grid's footer text for column 0, which is the row-count summary.
    return cxGrid1->footerText(0);
}

} // namespace korva::module
