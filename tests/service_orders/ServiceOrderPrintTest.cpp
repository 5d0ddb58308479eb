// The order sheets printed from the list: the three layouts read back from their PDFs, the
// print walk over the ticked rows, and the equipment attachments written and opened.
#include "framework/AttachmentFiles.h"
#include "framework/Printing.h"
#include "framework/TF_Preview.h"
#include "PdfFiles.h"
#include "PrintCapture.h"
#include "platform/report/Render.h"
#include "platform/ui/Guard.h"
#include "service_orders/TF_Ordem_Servico.h"
#include "service_orders/TF_ROrdemServicoNovo.h"
#include "service_orders/TF_Visualiza_Impressao_OS.h"
#include "ServiceOrderFixture.h"
#include "TempDir.h"
#include "WindowShot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QComboBox>
#include <QProgressDialog>
#include <QTimer>
#include <QTest>

#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace korva::test {
namespace {

using service_orders::TF_Ordem_Servico;
using service_orders::TF_ROrdemServicoNovo;
using service_orders::TF_Visualiza_Impressao_OS;

// The warning the list raises when no visible ticked row is left to print; tests compare it whole
// against the captured dialog texts, so it must match the shown message character for character,
// spacing included.
const QString NoOrders =
    QStringLiteral("Não Existem dados para  a Impressão do Relatório de Ordem de Serviço!");

// What the sheets read beyond the fixture: tools and characteristics of the pump and its
// motor, more steps for the general procedure, a failure analysis of order 1.
const char *const printingSql[] = {
    "INSERT INTO KORVA_MAN.FERRAMENTA VALUES (1, ' CHAVE DE BOCA 19 ')",
    "INSERT INTO KORVA_MAN.FERRAMENTA VALUES (2, 'TALHA 1T')",
    "INSERT INTO KORVA_MAN.FERRAMENTA_OBJETO VALUES (1, 2)",
    "INSERT INTO KORVA_MAN.FERRAMENTA_OBJETO VALUES (2, 2)",
    "INSERT INTO KORVA_MAN.CARACTERISTICA_GERAL VALUES (1, 'POTENCIA')",
    "INSERT INTO KORVA_MAN.CARACTERISTICA_GERAL VALUES (2, 'VAZAO')",
    "INSERT INTO KORVA_MAN.CARACTERISTICA VALUES (1, 1, 'CV')",
    "INSERT INTO KORVA_MAN.CARACTERISTICA VALUES (2, 2, 'M3/H')",
    "INSERT INTO KORVA_MAN.OBJETO_INDUSTRIA_CARACTERISTIC VALUES (2, 2, '45')",
    "INSERT INTO KORVA_MAN.OBJETO_INDUSTRIA_CARACTERISTIC VALUES (3, 1, '10')",
    "INSERT INTO KORVA_MAN.PROCEDIMENTO_PADRAO_ITEM VALUES (11, 1, 'A', 'CONFERIR FOLGAS')",
    "INSERT INTO KORVA_MAN.PROCEDIMENTO_PADRAO_ITEM VALUES (12, 1, '3', 'LUBRIFICAR MANCAIS')",
    "INSERT INTO KORVA_MAN.PROCEDIMENTO_PADRAO_ITEM VALUES (13, 1, '123', 'REGISTRAR LEITURAS')",
    "INSERT INTO KORVA_MAN.FALHAS VALUES (91, 'VIBRACAO EXCESSIVA', 1)",
    "INSERT INTO KORVA_MAN.LOCAL_FALHAS VALUES (91, 'MANCAL DIANTEIRO', 1)",
    "INSERT INTO KORVA_MAN.CAUSA_FALHAS VALUES (91, 'DESGASTE NATURAL', 1)",
    "INSERT INTO KORVA_MAN.ANALISE_FALHA VALUES (91, 91, 91, 91, 1)",
    // The pump's bearing is greased: order 1 changed and inspected it, order 2 only inspected.
    "INSERT INTO KORVA_MAN.PONTO_LUBRIFICACAO VALUES (5, 'MANCAL LADO ACOPLADO')",
    "INSERT INTO KORVA_MAN.LUBRIFICANTE VALUES (1, 7002)",
    "INSERT INTO KORVA_MAN.LUBRIFICANTE_OBJETO VALUES (1, 2, 1, 5, 11, 0.2, "
    "TO_DATE('2026-03-01', 'YYYY-MM-DD'), 30, TO_DATE('2026-02-01', 'YYYY-MM-DD'), NULL, 0.05, "
    "TO_DATE('2026-03-05', 'YYYY-MM-DD'), 7, NULL, 2)",
    "INSERT INTO KORVA_MAN.LUBRIFICACAO_EXECUTADA VALUES (1, 1, 'T')",
    "INSERT INTO KORVA_MAN.LUBRIFICACAO_EXECUTADA VALUES (1, 1, 'V')",
    "INSERT INTO KORVA_MAN.LUBRIFICACAO_EXECUTADA VALUES (1, 3, 'V')",
};

// The positions of `texts` in `document`, each searched after the one before; -1 from the
// first one missing.
int lastInOrder(const QString &document, const QStringList &texts, QString *missing)
{
    // The search restarts just past the end of the previous match. For example, with document "a b
    // a" and texts {"a", "b", "a"}, the matches are at 0, 2 and 4, and the result is 5. An empty
    // list returns 0, which the callers' `>= 0` check accepts.
    qsizetype at = 0;
    for (const QString &t : texts) {
        const qsizetype found = document.indexOf(t, at);
        // Only the first text that fails is reported, through `missing`, which must point to a
        // valid string; the texts after it are not searched.
        if (found < 0) {
            *missing = t;
            return -1;
        }
        // Moving past the whole match, not one character, means a text listed twice needs two
        // separate occurrences, as "SEGURANÇA" does in the layout B form.
        at = found + t.size();
    }
    // Any non-negative result means every text was found in order; the value is the end of the
    // last match.
    return int(at);
}

// The do/while wrapper makes the macro a single statement that is safe after an unbraced `if`. On
// failure it prints the first text missing or out of order, followed by the whole document, so a
// shifted section is easy to spot.
#define EXPECT_IN_ORDER(document, ...)                                                        \
    do {                                                                                      \
        QString missing_;                                                                     \
        EXPECT_GE(lastInOrder((document), QStringList{__VA_ARGS__}, &missing_), 0)            \
            << "missing or out of order: " << missing_.toStdString() << "\nin:\n"             \
            << (document).toStdString();                                                      \
    } while (false)

// On each backend: the server's clock is real on PostgreSQL, so the list's dates are set here.
class ServiceOrderPrintTest : public ServiceOrderFixture,
                              public ::testing::WithParamInterface<BackendKind>
{
protected:
    // The backend comes from the test parameter, so every test below runs once per backend that
    // `allBackends()` lists.
    ServiceOrderPrintTest()
        : ServiceOrderFixture(GetParam())
    {}

    void SetUp() override
    {
        // The fixture's SetUp must run first: the extra rows refer to the plant it builds, such as
        // equipment 2 and 3, procedure 1 and order 1.
        ServiceOrderFixture::SetUp();
        // Each statement runs on its own, in array order.
        for (const char *sql : printingSql)
            execute(QString::fromUtf8(sql));
    }

    // Opens and filters the list on first use and caches it in `list_`, so later calls reuse the
    // same window and its ticks without running the filter again. Inserts meant to show in the
    // list must happen before the first call.
    TF_Ordem_Servico &list()
    {
        if (!list_) {
            list_ = &openList();
            // Fixed dates keep the list the same on every backend. Orders opened before 01/02/2026
            // fall outside the range, which the many-orders test relies on.
            list_->deValor1->setDate(QDate(2026, 2, 1));
            list_->deValor2->setDate(QDate(2026, 3, 10));
            // Every order, whatever its situation.
            for (QCheckBox *box : {list_->cbNovas, list_->cbAbertas, list_->cbEncerradas,
                                   list_->cbFixas, list_->cbPreEncerradas})
                box->setChecked(true);
            // `findData` with 0 selects the lookup entry that stands for every company, so orders
            // of all companies are listed.
            QComboBox &companies = *list_->DBLookupComboBox1;
            companies.setCurrentIndex(companies.findData(QVariant(qint64(0)))); // every company
            // Clicking the filter button runs the list query with the dates, situations and
            // company set above.
            list_->B_Filtro->click();
        }
        return *list_;
    }

    // Sets FLAG to 1 on every row whose order number is in `numbers` and to 0 on all other rows,
    // so earlier ticks are cleared. An empty list unticks everything.
    void tickOrders(const QList<int> &numbers)
    {
        // Calling `list()` here opens and filters the list first if no earlier step did.
        db::Query &q = *list().Q_Ordem_Servico;
        const int number = q.fieldIndex(QStringLiteral("NUMERO_ORDEM_SERVICO"));
        for (int row = 0; row < q.recordCount(); ++row) {
            // Each row is made current, edited and posted before moving on, so every flag is
            // stored one row at a time.
            q.moveTo(row);
            q.edit();
            // The number is read as a double and rounded, so a numeric column that comes back as
            // 2.0 still matches the ticked order 2.
            const int n = int(std::lround(q.value(row, number).toDouble()));
            q.fieldByName(QStringLiteral("FLAG")).setAsInteger(numbers.contains(n) ? 1 : 0);
            q.post();
        }
    }

    void setLayout(const QString &setting)
    {
        // The setting is written to every row of the configuration table; an empty `setting`
        // stores an empty quoted string, not NULL.
        execute(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET LAYOUT_OS = '%1'").arg(setting));
    }

    // Presses "&Imprime O.S." and keeps what the preview window shows as a PDF file.
    QString printFromList(const QString &name)
    {
        // Stays empty when no preview opens, for example after the no-orders warning; the method
        // then returns an empty path.
        std::optional<report::Layout> shown;
        // The handler is registered before the click because the click only returns after the
        // preview has been handled and closed.
        modal.then([&](QDialog &window) {
            // The reference cast throws if the modal window is not a preview, which fails the test
            // instead of reading the wrong window.
            auto &preview = dynamic_cast<framework::TF_Preview &>(window);
            // The layout is copied out before `Close`, so it stays usable after the window is
            // gone.
            shown = preview.ppViewer1->reportLayout();
            preview.Close();
        });
        list().B_ImprimirOS->click();
        if (!shown)
            return {};
        // The PDF goes into the test's temporary folder, named after the caller's `name`.
        const QString file = dir.file(name + QStringLiteral(".pdf"));
        report::exportPdf(*shown, file);
        keepPicture(file, name);
        return file;
    }

    // The first two pages as pictures, to look at (KORVA_UI_SHOTS).
    static void keepPicture(const QString &pdf, const QString &name)
    {
        // Pictures are written only when `KORVA_UI_SHOTS` names a folder; otherwise nothing is
        // saved.
        const QString folder = qEnvironmentVariable("KORVA_UI_SHOTS");
        if (folder.isEmpty())
            return;
        pdfPagePng(pdf, 1, QDir(folder).filePath(name));
        // The second page is rendered only when the PDF has one, with "_2" added to the name.
        if (pdfInfo(pdf).pages > 1)
            pdfPagePng(pdf, 2, QDir(folder).filePath(name + QStringLiteral("_2")));
    }

    // The text of each order's pages, split where a sheet's number is printed.
    static QStringList sheets(const QString &pdf, const QString &numberMark)
    {
        // The fonts' "fi" ligature reads back as one character.
        const QString text = pdfText(pdf).replace(QChar(0xFB01), QStringLiteral("fi"));
        QStringList parts;
        // Text before the first mark is dropped; when the mark never occurs, the result is an
        // empty list.
        qsizetype from = text.indexOf(numberMark);
        while (from >= 0) {
            const qsizetype next = text.indexOf(numberMark, from + numberMark.size());
            // Each part runs from one mark up to the next, and the last part runs to the end. For
            // marks at 10 and 50 in a text of 80 characters, the parts are mid(10, 40) and
            // mid(50).
            parts << text.mid(from, next < 0 ? -1 : next - from);
            from = next;
        }
        return parts;
    }

    // Holds the exported PDFs for the length of one test.
    TempDir dir;
    // Null until `list()` first opens the window.
    TF_Ordem_Servico *list_ = nullptr;
};

// Layout A is chosen by an empty setting. It prints two pages per order and splits the text on
// "Tipo Manutenção:", which each order prints once.
TEST_P(ServiceOrderPrintTest, LayoutAPrintsOneSheetPerTickedOrderWithItsSections)
{
    // An empty setting falls back to layout A, as the layout-setting test shows.
    setLayout(QString());
    tickOrders({1, 2, 3});
    const QString pdf = printFromList(QStringLiteral("os_layout_a"));
    // When no preview appears, the test stops here, since every check below reads the PDF.
    ASSERT_FALSE(pdf.isEmpty()) << "no preview was shown";
    // A successful print raises no message dialog.
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();

    // Each order begins a page of its own and takes two.
    const PdfInfo info = pdfInfo(pdf);
    const QString text = pdfText(pdf);
    // Three ticked orders at two pages each make six pages.
    EXPECT_EQ(info.pages, 6) << text.toStdString();
    // Each order's number is on its first page, so orders 1, 2 and 3 start pages 1, 3 and 5.
    EXPECT_TRUE(pdfText(pdf, 1, 1).contains(QStringLiteral("00000000001")));
    EXPECT_TRUE(pdfText(pdf, 3, 3).contains(QStringLiteral("00000000002")));
    EXPECT_TRUE(pdfText(pdf, 5, 5).contains(QStringLiteral("00000000003")));
    // The title heads every page, including the second page of each order.
    for (int page = 1; page <= 6; ++page)
        EXPECT_TRUE(pdfText(pdf, page, page).trimmed().startsWith(QStringLiteral("Ordem de Serviço")))
            << "the title heads page " << page;

    // Three parts are expected, one per ticked order, in list order: 1, 2, 3.
    const QStringList bySheet = sheets(pdf, QStringLiteral("Tipo Manutenção:"));
    ASSERT_EQ(bySheet.size(), 3) << text.toStdString();
    const QString &one = bySheet[0];
    // The steps print a numeric step with at least two digits and a text step as typed. The
    // lubrication block lists the change, whose next date 31/03 is the base date 01/03 plus the
    // 30-day period, before the inspection.
    EXPECT_IN_ORDER(one, QStringLiteral("Tipo Manutenção:"), QStringLiteral("1 - CORRETIVA"),
                    QStringLiteral("O.S:"), QStringLiteral("00000000001"),
                    QStringLiteral("Solicitante:"), QStringLiteral("10 - ANA PAULA SOUZA"),
                    QStringLiteral("Data Abertura:"), QStringLiteral("08/03/2026 08:00"),
                    QStringLiteral("Equipamento:"), QStringLiteral("1010 - BOMBA CENTRIFUGA 101"),
                    QStringLiteral("TAG:"), QStringLiteral("BMB-101"),
                    QStringLiteral("Objeto Custo:"), QStringLiteral("200 - UTILIDADES"),
                    QStringLiteral("Descrição:"), QStringLiteral("TROCAR ROLAMENTO DA BOMBA"),
                    QStringLiteral("Resp. Manutenção 1:"), QStringLiteral("Resp. Manutenção 2:"),
                    QStringLiteral("Prioridade:"), QStringLiteral("Medidas de Segurança"),
                    QStringLiteral("Recomendações"), QStringLiteral("Risco:"),
                    QStringLiteral("Providência:"), QStringLiteral("EPI'S:"),
                    QStringLiteral("Procedimentos (POP):"), QStringLiteral("0 - PADRAO GERAL"),
                    QStringLiteral("Informações"), QStringLiteral("Última Intervenção:"),
                    QStringLiteral("Programação:"), QStringLiteral("Preventiva:"),
                    QStringLiteral("Previsão de Entrega:"), QStringLiteral("Ferramentas:"),
                    QStringLiteral("CHAVE DE BOCA 19, TALHA 1T"),
                    // The motor mounted in the pump, then the pump's own characteristics.
                    QStringLiteral("Composição"), QStringLiteral("1011 - MOTOR ELETRICO 101"),
                    QStringLiteral("POTENCIA"), QStringLiteral("CV"), QStringLiteral("10"),
                    QStringLiteral("Transferência"), QStringLiteral("Setor Atual equipamento:"),
                    QStringLiteral("200 - UTILIDADES"), QStringLiteral("Novo Setor:"),
                    QStringLiteral("Características"), QStringLiteral("VAZAO"),
                    QStringLiteral("M3/H"), QStringLiteral("45"),
                    QStringLiteral("Lançamento dos Serviços"), QStringLiteral("Resumo do Serviço"),
                    QStringLiteral("Encerramento"), QStringLiteral("Data / Hora Conclusão:"),
                    QStringLiteral("Assinatura Inspetor"), QStringLiteral("Assinatura Solicitante"),
                    QStringLiteral("Assinatura Responsável Manutenção"),
                    // Steps: at least two digits where the step is a number, else as typed.
                    QStringLiteral("Etapas"), QStringLiteral("[01]"), QStringLiteral("[02]"),
                    QStringLiteral("[03]"), QStringLiteral("LUBRIFICAR MANCAIS"),
                    QStringLiteral("[123]"), QStringLiteral("[A]"),
                    QStringLiteral("CONFERIR FOLGAS"),
                    // The change (based 01/03, every 30 days) before the inspection (05/03).
                    QStringLiteral("Lubrificações"), QStringLiteral("Equipamento:"),
                    QStringLiteral("1010 - BOMBA CENTRIFUGA 101"), QStringLiteral("Serviço:"),
                    QStringLiteral("TROCA"), QStringLiteral("Data Base:"),
                    QStringLiteral("01/03/2026"), QStringLiteral("Data Última Lubrificação:"),
                    QStringLiteral("01/02/2026"), QStringLiteral("Alerta:"), QStringLiteral("0"),
                    QStringLiteral("Data Próx. Lubrificação:"), QStringLiteral("31/03/2026"),
                    QStringLiteral("Qtde:"), QStringLiteral("0,2"), QStringLiteral("Período:"),
                    QStringLiteral("30"), QStringLiteral("Lubrificante:"),
                    QStringLiteral("7002 - GRAXA LITIO"), QStringLiteral("Ponto Lubrificação:"),
                    QStringLiteral("5 - MANCAL LADO ACOPLADO"), QStringLiteral("Objeto Custo:"),
                    QStringLiteral("200 - UTILIDADES"), QStringLiteral("Funcionário:"),
                    QStringLiteral("11 - CARLOS MENDES"), QStringLiteral("Início:"),
                    QStringLiteral("Fim:"), QStringLiteral("31"), QStringLiteral("VISTORIA"),
                    QStringLiteral("05/03/2026"), QStringLiteral("2"), QStringLiteral("12/03/2026"),
                    QStringLiteral("Observações Adicionais"),
                    QStringLiteral("KORVA - Sistemas Corporativos"), QStringLiteral("Usuário:"),
                    QStringLiteral("DEMO"), QStringLiteral("Emissão:"));
    // Takes the text from the closing label to the end of its line, with whitespace collapsed.
    // When no newline follows, the negative length makes `mid` return the rest of the sheet.
    const auto closingLine = [](const QString &sheet) {
        const qsizetype at = sheet.indexOf(QStringLiteral("Data / Hora Conclusão:"));
        return sheet.mid(at, sheet.indexOf(u'\n', at) - at).simplified();
    };
    // An open order prints the closing label with nothing after it.
    EXPECT_EQ(closingLine(one), QStringLiteral("Data / Hora Conclusão:"))
        << "an open order prints no closing date";
    // Order 1 has no hours booked, so its hours summary is absent.
    EXPECT_FALSE(one.contains(QStringLiteral("Resumo Horas BIS")));

    // Order 2 has no equipment: neither the composition nor the characteristics; its hours
    // (90 minutes are 1.30), its requisitioned material and its bulletin's note.
    const QString &two = bySheet[1];
    // Without equipment, order 2 has no lubrication points, so the lubrication block is left out
    // together with the composition and the characteristics.
    EXPECT_FALSE(two.contains(QStringLiteral("Lubrificações")));
    EXPECT_FALSE(two.contains(QStringLiteral("Composição")));
    EXPECT_FALSE(two.contains(QStringLiteral("Características")));
    // Hours print as hours.minutes, not as decimals: 90 minutes is 1 hour 30, shown as "1.30", and
    // 30 minutes as "0.30".
    EXPECT_IN_ORDER(two, QStringLiteral("00000000002"), QStringLiteral("Ferramentas:"),
                    QStringLiteral("Lançamento dos Serviços"), QStringLiteral("Encerramento"),
                    QStringLiteral("Resumo Item Requisição"), QStringLiteral("7001"),
                    QStringLiteral("ROLAMENTO 6205"), QStringLiteral("CARLOS MENDES"),
                    QStringLiteral("PC"), QStringLiteral("4,00"), QStringLiteral("Etapas"),
                    QStringLiteral("Observações Adicionais"),
                    QStringLiteral("GAXETA SUBSTITUIDA."), QStringLiteral("Resumo Horas BIS"),
                    QStringLiteral("CARLOS MENDES"), QStringLiteral("1.30"),
                    QStringLiteral("0.30"));

    // Order 3 is closed: its closing date prints; no hours, no material.
    const QString &three = bySheet[2];
    // A closed order prints its closing date and time after the label.
    EXPECT_EQ(closingLine(three), QStringLiteral("Data / Hora Conclusão: 21/02/2026 16:00"));
    EXPECT_FALSE(three.contains(QStringLiteral("Resumo Horas BIS")));
    EXPECT_FALSE(three.contains(QStringLiteral("Resumo Item Requisição")));
    // Order 3 only inspected the pump's bearing, so its lubrication block shows the inspection and
    // no change.
    EXPECT_IN_ORDER(three, QStringLiteral("Lubrificações"), QStringLiteral("VISTORIA"));
    EXPECT_FALSE(three.contains(QStringLiteral("TROCA")));
}

TEST_P(ServiceOrderPrintTest, LayoutAShowsTheEquipmentsHistoryAndThePlansParts)
{
    // Order 6 is the motor's preventive: orders 3 and 4 become earlier work on the motor, and
    // its plan is due after the order, with a part foreseen.
    execute(QStringLiteral("UPDATE KORVA_MAN.ORDEM_SERVICO SET SEQUENCIAL_OBJETO_INDUSTRIA = 3 "
                           "WHERE SEQUENCIAL_ORDEM_SERVICO IN (3, 4)"));
    // Moving the plan's next revision to 01/04 puts it after the order, so it prints under
    // "Programação:".
    execute(QStringLiteral("UPDATE KORVA_MAN.PREVENTIVA_EQUIPAMENTO SET PROXIMA_REVISAO = "
                           "TO_DATE('2026-04-01', 'YYYY-MM-DD')"));
    // A part foreseen on the plan prints under "Componentes" together with its unit.
    execute(QStringLiteral("INSERT INTO KORVA_MAN.COMPONENTE_PREVENTIVA VALUES (1, 1, 7002, 0.5)"));
    // "LAYOUT_A" is not one of the B or C settings, so it falls back to layout A.
    setLayout(QStringLiteral("LAYOUT_A"));
    tickOrders({6});
    const QString pdf = printFromList(QStringLiteral("os_layout_a_historico"));
    ASSERT_FALSE(pdf.isEmpty());
    // Order 4, opened 25/02, is the latest earlier work on the motor, so it prints as the last
    // intervention instead of order 3, opened 20/02.
    const QString text = pdfText(pdf);
    // Order 4 (opened 25/02) is the latest before 02/03; order 3 (20/02) is older.
    EXPECT_IN_ORDER(text, QStringLiteral("Última Intervenção:"), QStringLiteral("CORRETIVA"),
                    QStringLiteral("00000000004"), QStringLiteral("25/02/2026"),
                    QStringLiteral("Programação:"), QStringLiteral("INSPECAO MENSAL DO MOTOR"),
                    QStringLiteral("01/04/2026"), QStringLiteral("Preventiva:"),
                    QStringLiteral("INSPECAO MENSAL DO MOTOR"),
                    QStringLiteral("Previsão de Entrega:"), QStringLiteral("09/03/2026"),
                    QStringLiteral("Componentes"), QStringLiteral("7002"),
                    QStringLiteral("GRAXA LITIO"), QStringLiteral("KG"));
}

TEST_P(ServiceOrderPrintTest, LayoutBPrintsTheFormWithFailureAndTransferBlocks)
{
    // Lower case still selects layout B.
    setLayout(QStringLiteral("layout_b")); // any letter case
    tickOrders({1, 2, 7});
    const QString pdf = printFromList(QStringLiteral("os_layout_b"));
    ASSERT_FALSE(pdf.isEmpty());
    // Layout B prints its header once per order, so splitting on it gives one sheet per ticked
    // order.
    const QStringList bySheet = sheets(pdf, QStringLiteral("MANUTENÇÃO INDUSTRIAL"));
    ASSERT_EQ(bySheet.size(), 3) << pdfText(pdf).toStdString();
    // Three orders on three pages means each form fits on a single page.
    EXPECT_EQ(pdfInfo(pdf).pages, 3) << "one page per order";

    // "SEGURANÇA" appears twice on purpose: because `lastInOrder` moves past each match, the form
    // must carry two separate occurrences.
    const QStringList form = {
        QStringLiteral("N.º"), QStringLiteral("ORDEM DE SERVIÇO"),
        QStringLiteral("DATA DA SOLICITAÇÃO:"), QStringLiteral("HORA:"), QStringLiteral("SETOR:"),
        QStringLiteral("DESCRIÇÃO SETOR:"), QStringLiteral("TIPO DE ATIVIDADE"),
        QStringLiteral("TIPO DE MANUTENÇÃO"), QStringLiteral("TIPO DE ORDEM"),
        QStringLiteral("PERIODICIDADE"), QStringLiteral("SOLICITANTE"), QStringLiteral("ATR"),
        QStringLiteral("ATR Nº"), QStringLiteral("TRABALHO COM A NECESSIDADE DE ATR"),
        QStringLiteral("PREENCHIMENTO DO CARTÃO DE BLOQUEIO:"), QStringLiteral("NÚMERO DO CARTÃO:"),
        QStringLiteral("EQUIPAMENTO DE PROTEÇÃO INDIVIDUAL"),
        QStringLiteral("DESCRIÇÃO DA ORDEM DE SERVIÇO:"), QStringLiteral("ANÁLISE DE FALHA"),
        QStringLiteral("OCORRÊNCIA:"), QStringLiteral("FALHA:"), QStringLiteral("LOCAL DA FALHA:"),
        QStringLiteral("CAUSA DA FALHA:"), QStringLiteral("OBSERVAÇÃO:"), QStringLiteral("NOME"),
        QStringLiteral("HORA INÍCIO"), QStringLiteral("HORA TÉRMINO"),
        QStringLiteral("RESUMO DOS SERVIÇOS REALIZADOS"), QStringLiteral("SEGURANÇA"),
        QStringLiteral("SEGURANÇA"), QStringLiteral("OPERAÇÃO"), QStringLiteral("EXECUTANTE"),
        QStringLiteral("LIBERAÇÃO ATR"), QStringLiteral("LIBERAÇÃO INÍCIO"),
        QStringLiteral("DATA/HORA"),
        QStringLiteral("SOLICITANTE DE ABERTURA OS"), QStringLiteral("PARADA DE PRODUÇÃO"),
        QStringLiteral("TOTAL"), QStringLiteral("PARCIAL"), QStringLiteral("ENCERRAMENTO"),
        QStringLiteral("PLANEJADOR DE MANUTENÇÃO"), QStringLiteral("SUPERVISÃO DE MANUTENÇÃO"),
        QStringLiteral("COORDENADOR DE MANUTENÇÃO"),
        QStringLiteral("AO FINALIZAR O TRABALHO, REALIZAR A LIMPEZA DO LOCAL."),
        QStringLiteral("SISTEMAS DE SEGURANÇA E PROTEÇÕES DO EQUIPAMENTO"),
        QStringLiteral("SENSORES"), QStringLiteral("TRAVA SEG"), QStringLiteral("BOT. EMERG"),
        QStringLiteral("BARR. LUM"), QStringLiteral("PROT. MEC"), QStringLiteral("OUTROS"),
        QStringLiteral("EQUIPAMENTO ESTÁ EM CONDIÇÕES SEGURAS PARA OPERAÇÃO"),
        QStringLiteral("PRESERVE SUA VIDA, TRABALHE COM SEGURANÇA"),
        QStringLiteral("TRANSFERÊNCIA DE ATIVOS - CONTROLE DE PATRIMÔNIO"),
        QStringLiteral("NOVO EQUIPAMENTO INSTALADO:"), QStringLiteral("EQUIPAMENTO NA OFICINA:"),
        QStringLiteral("OBSERVAÇÃO DO ATIVO:"), QStringLiteral("Usuário:"),
        QStringLiteral("DEMO"), QStringLiteral("Emissão:")};
    // Every sheet must carry the whole form, whatever its order's data.
    for (const QString &sheet : bySheet) {
        QString missing;
        EXPECT_GE(lastInOrder(sheet, form, &missing), 0) << missing.toStdString() << "\n"
                                                         << sheet.toStdString();
        // The failure block once per order, filled or blank.
        EXPECT_EQ(sheet.count(QStringLiteral("ANÁLISE DE FALHA")), 1);
        // The failure block prints filled for order 1, which has an analysis, and blank for orders
        // 2 and 7.
        EXPECT_EQ(sheet.count(QStringLiteral("CAUSA DA FALHA:")), 1);
        // The quality questions belong only to layout C.
        EXPECT_FALSE(sheet.contains(QStringLiteral("QUESTÃO 01")));
    }
    // Each sheet carries its own order's company.
    EXPECT_IN_ORDER(bySheet[0], QStringLiteral("Fundição Vale Verde S.A."),
                    QStringLiteral("00000000001"), QStringLiteral("BMB-101"),
                    QStringLiteral("BOMBA CENTRIFUGA 101"), QStringLiteral("FUN-01"),
                    QStringLiteral("08/03/2026"), QStringLiteral("08:00:00"),
                    QStringLiteral("VIBRACAO EXCESSIVA"), QStringLiteral("MANCAL DIANTEIRO"),
                    QStringLiteral("DESGASTE NATURAL"));
    // Only order 1 has a failure analysis, so order 2's block stays blank.
    EXPECT_FALSE(bySheet[1].contains(QStringLiteral("VIBRACAO EXCESSIVA")));
    // Order 7 belongs to another company, and its sheet's header names that company right after
    // the title.
    EXPECT_TRUE(bySheet[2].startsWith(QStringLiteral("MANUTENÇÃO INDUSTRIAL Laminação Rio Claro Ltda")))
        << bySheet[2].left(120).toStdString();
}

TEST_P(ServiceOrderPrintTest, LayoutCPrintsTheQualityReleaseInsteadOfTheTransfers)
{
    // Mixed case still selects layout C.
    setLayout(QStringLiteral("Layout_C"));
    tickOrders({2});
    const QString pdf = printFromList(QStringLiteral("os_layout_c"));
    ASSERT_FALSE(pdf.isEmpty());
    // One order fits on a single page in this layout.
    EXPECT_EQ(pdfInfo(pdf).pages, 1);
    const QString text = pdfText(pdf);
    EXPECT_IN_ORDER(text, QStringLiteral("MANUTENÇÃO INDUSTRIAL Fundição Vale Verde S.A."),
                    QStringLiteral("00000000002"), QStringLiteral("VAZAMENTO NA GAXETA"),
                    QStringLiteral("GARANTIA DA QUALIDADE"), QStringLiteral("EXECUTANTE"),
                    QStringLiteral("LIBERAÇÃO INÍCIO"), QStringLiteral("LIBERAÇÃO FINAL"),
                    QStringLiteral("PRESERVE SUA VIDA"),
                    QStringLiteral("LIBERAÇÃO PÓS MANUTENÇÃO PELA GARANTIA DA QUALIDADE"),
                    QStringLiteral("QUESTÃO 01 - MANUTENÇÃO FOI REALIZADA NO INTERIOR DA FÁBRICA"),
                    QStringLiteral("VÁ PARA QUESTÃO 02"), QStringLiteral("DE PRODUTO EXPOSTO?"),
                    QStringLiteral("QUESTÃO 02 - MANUTENÇÃO FOI REALIZADA DURANTE PROCESSO"),
                    QStringLiteral("VÁ PARA QUESTÃO 03"),
                    QStringLiteral("QUESTÃO 03 - O PROCEDIMENTO ENVOLVERÁ ABERTURA DE EQUIPAMENTO,"),
                    QStringLiteral("LIBERAÇÃO PELA QUALIDADE OBRIGATORIA"),
                    QStringLiteral("TROCA DE PEÇAS, USO DE FERRAMENTAS GERAIS PEQUENAS"),
                    QStringLiteral("(ALICATES, MARTELO, CHAVES DE FENDA)?"));
    // Layout C replaces the failure and asset-transfer blocks with the quality release.
    EXPECT_FALSE(text.contains(QStringLiteral("ANÁLISE DE FALHA")));
    EXPECT_FALSE(text.contains(QStringLiteral("TRANSFERÊNCIA DE ATIVOS")));
}

TEST_P(ServiceOrderPrintTest, LayoutSettingChoosesTheLayoutInAnyLetterCase)
{
    // The setting is a QVariant so that a null value can stand for SQL NULL, separate from the
    // empty string.
    struct Case
    {
        QVariant setting;
        TF_ROrdemServicoNovo::Layout layout;
    };
    using L = TF_ROrdemServicoNovo::Layout;
    // Only the full "layout_b" and "layout_c", in any letter case, choose B or C. NULL, empty,
    // "1", a bare "B" and an unknown "LAYOUT_D" all give A.
    const Case cases[] = {{QVariant(), L::A},           {QStringLiteral(""), L::A},
                          {QStringLiteral("1"), L::A},  {QStringLiteral("B"), L::A},
                          {QStringLiteral("LAYOUT_B"), L::B}, {QStringLiteral("Layout_b"), L::B},
                          {QStringLiteral("layout_c"), L::C}, {QStringLiteral("LAYOUT_D"), L::A}};
    for (const Case &c : cases) {
        // `setLayout` always writes a quoted string, so NULL needs its own statement.
        if (c.setting.isNull())
            execute(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET LAYOUT_OS = NULL"));
        else
            setLayout(c.setting.toString());
        // Each case updates the table first, so `configuredLayout` must read the current setting
        // on every call.
        EXPECT_EQ(TF_ROrdemServicoNovo::configuredLayout(), c.layout) << c.setting.toString().toStdString();
    }
}

TEST_P(ServiceOrderPrintTest, PrintingWithoutTickedRowsWarnsAndShowsNothing)
{
    // Clears every flag, so nothing is ticked.
    tickOrders({});
    EXPECT_TRUE(printFromList(QStringLiteral("nada")).isEmpty());
    // Exactly one warning is raised, and no preview or other modal window opens.
    EXPECT_EQ(dialogs.texts(), QStringList{NoOrders});
    EXPECT_TRUE(modal.shown().isEmpty()) << modal.shown().join(u',').toStdString();

    // A row ticked but hidden by the grid's own filter is not printed either.
    tickOrders({2});
    // Cleared so that the next comparison sees only the second warning.
    dialogs.clear();
    // The row filter hides every row, so the ticked order 2 is not visible and counts as not
    // ticked.
    list().grdTableOrdemServico->setRowFilter([](int) { return false; });
    EXPECT_TRUE(printFromList(QStringLiteral("nada")).isEmpty());
    EXPECT_EQ(dialogs.texts(), QStringList{NoOrders});
}

TEST_P(ServiceOrderPrintTest, CancellingTheProgressStopsThePrint)
{
    // The report is driven directly, without the list; the two rows it reads under key 1 give the
    // total of 2 seen in the progress calls.
    execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 1)"));
    execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 2)"));
    TF_ROrdemServicoNovo report;
    QList<int> asked;
    // The callback returns whether to go on. `done < 1` holds only for the call made before the
    // first order.
    report.progress = [&](int done, int total) {
        asked << done << total;
        return done < 1; // the user cancels after the first order
    };
    EXPECT_THROW(report.RelatorioLayoutA(QStringLiteral("Screen")), ui::Abort);
    // The first call, (0, 2), continues. The call after the first order, (1, 2), returns false and
    // aborts, so no (2, 2) call follows.
    EXPECT_EQ(asked, QList<int>({0, 2, 1, 2}));
    // An aborted report opens no preview.
    EXPECT_TRUE(modal.shown().isEmpty());
}

TEST_P(ServiceOrderPrintTest, TickedOrderWithAttachmentsOpensTheAttachmentWindow)
{
    // TMPDIR is pointed at a fresh folder so that attachment files written under
    // `QDir::tempPath()` land there; the old value is kept in `tmp` and restored at the end.
    const TempDir temp;
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFileInfo(temp.file(QStringLiteral("x"))).absolutePath().toUtf8());
    // Records each launch as "lp" for print or "open" for view, followed by the file name.
    QStringList launched;
    // The launcher that was installed before is returned and put back at the end. This replacement
    // only records the launch and reports success.
    const auto previous = framework::installAttachmentLauncher(
        [&](framework::AttachmentAction action, const QString &path) {
            launched << (action == framework::AttachmentAction::Print ? QStringLiteral("lp ")
                                                                      : QStringLiteral("open ")) +
                            QFileInfo(path).fileName();
            return true;
        });

    // The pump (equipment 2) of orders 1 and 8 has a drawing; order 2 has no equipment.
    execute(QStringLiteral("INSERT INTO KORVA_MAN.ANEXO_EQUIPAMENTO VALUES "
                           "(1, 2, '../desenhos/bomba.pdf', 'PDF-1')"));
    // The second attachment row has neither a path nor contents.
    execute(QStringLiteral("INSERT INTO KORVA_MAN.ANEXO_EQUIPAMENTO VALUES (2, 2, NULL, NULL)"));
    setLayout(QStringLiteral("LAYOUT_B"));
    // Order 2 has no equipment; the pump belongs to orders 1 and 8.
    tickOrders({1, 2, 8});

    std::optional<report::Layout> shown;
    QStringList gridTexts;
    // This handler runs for the attachment window. The preview's handler is registered inside it,
    // before `B_Visualiza` is clicked, because that click only returns once the preview has been
    // handled.
    modal.then([&](QDialog &window) {
        auto &attachments = dynamic_cast<TF_Visualiza_Impressao_OS &>(window);
        EXPECT_EQ(attachments.windowTitle(), QStringLiteral("Impressão Ordem Serviço"));
        // Columns are read from the second one on, row by row, and then the footer of column 1.
        QAbstractItemModel &model = *attachments.grdAnexos->model();
        for (int r = 0; r < model.rowCount(); ++r)
            for (int c = 1; c < model.columnCount(); ++c)
                gridTexts << model.data(model.index(r, c)).toString();
        gridTexts << attachments.grdAnexos->footerText(1);
        saveWindowShot(window, QStringLiteral("visualiza_impressao_os"));
        // The user ticks both rows and views: the sheets in the site's layout, then the file.
        db::Query &q = *attachments.Q_Anexos;
        // Every attachment row is ticked and posted before viewing.
        for (int r = 0; r < q.recordCount(); ++r) {
            q.moveTo(r);
            q.edit();
            q.fieldByName(QStringLiteral("CHECK_BOX")).setAsInteger(1);
            q.post();
        }
        modal.then([&](QDialog &preview) {
            shown = dynamic_cast<framework::TF_Preview &>(preview).ppViewer1->reportLayout();
            dynamic_cast<framework::TF_Preview &>(preview).Close();
        });
        // Viewing shows the sheets first, then opens each ticked file: the row with a file goes to
        // the launcher, and the empty row raises the "not attached" warning.
        attachments.B_Visualiza->click();
        // Closing the window lets the list's click return.
        attachments.Close();
    });
    list().B_ImprimirOS->click();

    // The first modal window shown is the attachment window, under this object name.
    EXPECT_EQ(modal.shown().value(0), QStringLiteral("F_Visualiza_Impressao_OS"));
    // The grid holds two rows, both for order 1, with their file paths (the second path empty);
    // the footer under column 1 reads 2.
    EXPECT_EQ(gridTexts, QStringList({QStringLiteral("00000000001"), QStringLiteral("../desenhos/bomba.pdf"),
                                      QStringLiteral("00000000001"), QString(), QStringLiteral("2")}));
    ASSERT_TRUE(shown.has_value());
    // Viewing stores every ticked order again and uses the configured layout.
    const QString pdf = dir.file(QStringLiteral("anexos.pdf"));
    report::exportPdf(*shown, pdf);
    const QString text = pdfText(pdf);
    // Viewing prints the three ticked orders in layout B, including order 2, which has no
    // attachment.
    EXPECT_EQ(text.count(QStringLiteral("MANUTENÇÃO INDUSTRIAL")), 3) << text.toStdString();
    // Only the row with a file is launched, named by the last part of its path.
    EXPECT_EQ(launched, QStringList{QStringLiteral("open bomba.pdf")});
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Arquivo não Anexado! Verifique.")});
    // The contents are written under the temporary folder by file name alone; the "../desenhos/"
    // part of the stored path is not part of where it lands.
    QFile written(QDir(QDir::tempPath()).filePath(QStringLiteral("QUORVIND/bomba.pdf")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("PDF-1"));

    // Puts back the previous launcher and TMPDIR; a null `tmp` means TMPDIR was not set before, so
    // it is unset again rather than set empty.
    framework::installAttachmentLauncher(previous);
    if (tmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmp);
}

TEST_P(ServiceOrderPrintTest, AttachmentWindowPrintsLayoutAAndTheTickedFilesThenCloses)
{
    const TempDir temp;
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFileInfo(temp.file(QStringLiteral("x"))).absolutePath().toUtf8());
    QStringList launched;
    const auto previous = framework::installAttachmentLauncher(
        [&](framework::AttachmentAction action, const QString &path) {
            launched << (action == framework::AttachmentAction::Print ? QStringLiteral("lp ")
                                                                      : QStringLiteral("open ")) +
                            QFileInfo(path).fileName();
            return true;
        });
    // Prints made during this test are written as files into the temporary folder, and each
    // request records whether a printer dialog was asked for.
    const PrintCapture printer(dir.file(QString()));
    execute(QStringLiteral("INSERT INTO KORVA_MAN.ANEXO_EQUIPAMENTO VALUES "
                           "(1, 2, 'bomba.pdf', 'PDF-1')"));
    execute(QStringLiteral("INSERT INTO KORVA_MAN.ANEXO_EQUIPAMENTO VALUES "
                           "(2, 2, 'curva.png', 'PNG-2')"));
    // The attachment window prints layout A whatever the setting says, which the sheet count and
    // the missing layout B/C header below show.
    setLayout(QStringLiteral("LAYOUT_C")); // printing here uses layout A all the same
    tickOrders({1, 2});

    bool closed = false;
    modal.then([&](QDialog &window) {
        auto &attachments = dynamic_cast<TF_Visualiza_Impressao_OS &>(window);
        db::Query &q = *attachments.Q_Anexos;
        // Only the second attachment, curva.png, is ticked.
        q.moveTo(1); // only the second file
        q.edit();
        q.fieldByName(QStringLiteral("CHECK_BOX")).setAsInteger(1);
        q.post();
        // Records that the window finished, to show that printing closes it.
        QObject::connect(&window, &QDialog::finished, [&] { closed = true; });
        attachments.B_Imprime->click();
    });
    list().B_ImprimirOS->click();

    EXPECT_TRUE(closed) << "the window closes after printing";
    // Only the ticked file is sent to print, with the "lp" print action.
    EXPECT_EQ(launched, QStringList{QStringLiteral("lp curva.png")});
    ASSERT_EQ(printer.files().size(), 1);
    // One print job, sent without asking for a printer.
    EXPECT_EQ(printer.asked(), QList<bool>{false}) << "straight to the default printer";
    const QString text = pdfText(printer.files().front());
    // Two layout A sheets, one for each ticked order.
    EXPECT_EQ(text.count(QStringLiteral("Tipo Manutenção:")), 2) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("MANUTENÇÃO INDUSTRIAL")));

    // Restores the previous launcher and TMPDIR the same way as the viewing test.
    framework::installAttachmentLauncher(previous);
    if (tmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmp);
}

TEST_P(ServiceOrderPrintTest, PrintOfManyOrdersShowsItsProgressAndStopsWhenCancelled)
{
    // 27 orders: the plant's nine and two copies of them.
    for (int offset : {100, 200})
        execute(QStringLiteral(
                    "INSERT INTO KORVA_MAN.ORDEM_SERVICO (SEQUENCIAL_ORDEM_SERVICO, "
                    "NUMERO_ORDEM_SERVICO, DESCRICAO_ORDEM_SERVICO, CODIGO_OBJETO_CUSTO, "
                    "SEQUENCIAL_PROCEDIMENTO_PADRAO, DATA_ABERTURA, CODIGO_EMPRESA) "
                    "SELECT SEQUENCIAL_ORDEM_SERVICO + %1, NUMERO_ORDEM_SERVICO + %1, "
                    "DESCRICAO_ORDEM_SERVICO, CODIGO_OBJETO_CUSTO, "
                    "SEQUENCIAL_PROCEDIMENTO_PADRAO, DATA_ABERTURA, CODIGO_EMPRESA "
                    "FROM KORVA_MAN.ORDEM_SERVICO WHERE SEQUENCIAL_ORDEM_SERVICO < 100")
                    .arg(offset));
    // The list is opened only after the copies exist, so its filter lists them too.
    list();
    db::Query &q = *list().Q_Ordem_Servico;
    // The copies keep their source's opening date, so order 9 and its two copies all fall before
    // the range: 27 orders minus 3 leaves 24.
    ASSERT_EQ(q.recordCount(), 24) << "order 9 is older than the range";
    // Collects the number of every listed order so that all of them get ticked.
    QList<int> all;
    for (int row = 0; row < q.recordCount(); ++row)
        all << int(std::lround(q.value(row, q.fieldIndex(QStringLiteral("NUMERO_ORDEM_SERVICO")))
                                   .toDouble()));
    tickOrders(all);

    // The user presses "&Cancelar" once the window shows a few orders done.
    int maximum = 0;
    // Stays -1 until the timer has cancelled the print.
    int cancelledAt = -1;
    QTimer user;
    // A 0 ms timer fires on each pass of the event loop, including the loop that runs while the
    // print shows its progress, so the slot can watch the dialog.
    QObject::connect(&user, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *progress = qobject_cast<QProgressDialog *>(w);
            // Skips windows that are not progress dialogs, hidden dialogs, and every pass after
            // the cancel, so cancel is pressed only once.
            if (!progress || !progress->isVisible() || cancelledAt >= 0)
                continue;
            // The dialog's maximum is the number of orders to print.
            maximum = progress->maximum();
            // The value may already be past 3 when the slot first sees it, hence the `>=` check
            // below.
            if (progress->value() >= 3) {
                cancelledAt = progress->value();
                progress->cancel();
            }
        }
    });
    // Started only after ticking, and stopped once the click returns.
    user.start(0);
    list().B_ImprimirOS->click();
    user.stop();

    // The progress counts every ticked order: all 24.
    EXPECT_EQ(maximum, 24);
    EXPECT_GE(cancelledAt, 3);
    // A cancelled print opens no preview and raises no message.
    EXPECT_TRUE(modal.shown().isEmpty()) << "no preview after a cancelled print";
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
}

// Runs every test of the suite once per backend, each instance named by `BackendName`.
INSTANTIATE_TEST_SUITE_P(Backends, ServiceOrderPrintTest, ::testing::ValuesIn(allBackends()),
                         BackendName());

} // namespace
} // namespace korva::test
