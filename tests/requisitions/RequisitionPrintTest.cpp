// The printed requisition as the user gets it: "&Imprime" in the requisition record opens the
// preview, whose "&Imprime" prints; the print is read back from its PDF. Without items nothing
// is shown; the employee line belongs to the list of requisitions for employees.
#include "framework/TF_Preview.h"
#include "PdfFiles.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ModalRunner.h"
#include "PrintCapture.h"
#include "RequisitionFixture.h"
#include "requisitions/TF_Requisicao_Novo.h"
#include "requisitions/TF_Requisicao_Novo_Detalhe.h"
#include "ScratchDatabase.h"
#include "TempDir.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <optional>

namespace korva::test {
namespace {

using requisitions::TF_Requisicao_Novo;
using requisitions::TF_Requisicao_Novo_Detalhe;

// The workstation's separators for the test's length: Brazilian, as the suite's users have.
class WorkstationLocale
{
public:
    explicit WorkstationLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~WorkstationLocale() { QLocale::setDefault(previous_); }

private:
    QLocale previous_;
};

// The line of `text` holding `tokens` in this order, apart only by blanks; empty when none.
QString lineWith(const QString &text, const QStringList &tokens)
{
    QStringList parts;
    for (const QString &t : tokens)
        parts << QRegularExpression::escape(t);
    const QRegularExpression pattern(
        QStringLiteral("(^|\\s)") + parts.join(QStringLiteral("\\s+")) + QStringLiteral("(\\s|$)"));
    for (const QString &line : text.split(u'\n'))
        if (pattern.match(line).hasMatch())
            return line;
    return {};
}

#define EXPECT_LINE(text, ...)                                                                     \
    EXPECT_FALSE(lineWith((text), QStringList{__VA_ARGS__}).isEmpty())                             \
        << "no line with: " << QStringList{__VA_ARGS__}.join(QStringLiteral(" ")).toStdString()    \
        << "\nin:\n"                                                                               \
        << (text).toStdString()

class PrintFixture : public RequisitionFixture
{
protected:
    explicit PrintFixture(BackendKind kind)
        : RequisitionFixture(kind)
    {}

    void SetUp() override
    {
        RequisitionFixture::SetUp();
        captureErrors();
    }

    // Requisition 2026/500 of the kind given, for employee 11 (CARLOS MENDES), its requester
    // ANA PAULA SOUZA; the list offers the employees' variant when `employeesList`.
    void prepare(char kind, bool employeesList)
    {
        execute(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET UTILIZA_REQUISICAO_FUNCIONARIO = %1")
                    .arg(employeesList ? 1 : 0));
        execute(QStringLiteral("UPDATE KORVA_MAT.REQUISICAO SET TIPO_REQUISICAO = '%1', "
                               "CODIGO_FUNCIONARIO = 11 WHERE ANO_REQUISICAO = 2026 AND "
                               "NUMERO_REQUISICAO = 500")
                    .arg(QLatin1Char(kind)));
    }

    void addItem(int material, double typed, const char *unit, double requested)
    {
        execute(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_REQUISICAO (ANO_REQUISICAO, "
                               "NUMERO_REQUISICAO, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, "
                               "CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, QUANTIDADE_DIGITADA, "
                               "CODIGO_UNIDADE_DIGITADA, QUANTIDADE_REQUISITADA) VALUES (2026, "
                               "500, %1, 1, 100, 9001, %2, '%3', %4)")
                    .arg(material)
                    .arg(typed, 0, 'f', 4)
                    .arg(QLatin1String(unit))
                    .arg(requested, 0, 'f', 4));
    }

    // Opens 2026/500 from the list (the variant chosen when the list offers both) as
    // "&Altera" does and runs `drive` in the record.
    void openRecord(bool employeesVariant,
                    const std::function<void(TF_Requisicao_Novo_Detalhe &)> &drive)
    {
        TF_Requisicao_Novo list;
        list.FormShow();
        if (list.rbReqMatFunc->isVisibleTo(&list))
            (employeesVariant ? list.rbReqMatFunc : list.rbReqMat)->setChecked(true);
        // The server's clock is real on PostgreSQL: the period holds the requisition's date.
        list.DataInicialEd->setDate(QDate(2026, 3, 1));
        list.DataFinalEd->setDate(QDate(2026, 3, 31));
        list.localiza();
        ASSERT_TRUE(list.Q_Requisicao->Locate(QStringLiteral("NUMERO_REQUISICAO"), 500, 0));
        bool shown = false;
        modal.then([&](QDialog &window) {
            shown = true;
            drive(static_cast<TF_Requisicao_Novo_Detalhe &>(window));
            window.reject();
        });
        list.B_NovoClick(list.B_Altera);
        EXPECT_TRUE(shown);
    }

    // "&Imprime" in the record, then "&Imprime" in the preview it opens: the printed PDF, or
    // nothing when no preview was shown.
    std::optional<QString> print(TF_Requisicao_Novo_Detalhe &record, const QString &name)
    {
        PrintCapture printed(dir.file(name));
        QDir().mkpath(dir.file(name));
        bool previewed = false;
        const ui::ModalDriver outer = ui::setModalDriver([&](QDialog &window) {
            previewed = true;
            auto &preview = dynamic_cast<framework::TF_Preview &>(window);
            preview.B_Imprime->click();
            preview.Close();
        });
        dialogs.clear();
        record.B_Print->click();
        ui::setModalDriver(outer);
        if (!previewed)
            return std::nullopt;
        if (printed.files().size() != 1)
            return QString();
        keepPicture(printed.files().front(), name);
        return printed.files().front();
    }

    // The first page as a picture, to look at (KORVA_UI_SHOTS).
    static void keepPicture(const QString &pdf, const QString &name)
    {
        const QString folder = qEnvironmentVariable("KORVA_UI_SHOTS");
        if (folder.isEmpty())
            return;
        const QString copy = QDir(folder).filePath(name + QStringLiteral(".pdf"));
        QFile::remove(copy);
        QFile::copy(pdf, copy);
        pdfPagePng(pdf, 1, QDir(folder).filePath(name));
    }

    WorkstationLocale locale{QLocale(QLocale::Portuguese, QLocale::Brazil)};
    TempDir dir;
};

class RequisitionPrintTest : public PrintFixture
{
protected:
    RequisitionPrintTest()
        : PrintFixture(BackendKind::Sqlite)
    {}
};

// One line per item with its quantities in three decimals, the value in two, thousands
// separated; the requisition's number, date, requester and status above; the count below.
// A name wider than its column goes on below, never over the next line. A requisition of the
// materials' list prints no employee line, though it names one.
TEST_F(RequisitionPrintTest, PrintsTheRequisitionWithOneLinePerItemAndTheirCount)
{
    prepare('A', true);
    execute(QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET NOME = 'SELO MECANICO DUPLO PARA BOMBA "
                           "CENTRIFUGA DE ALTA PRESSAO' WHERE CODIGO_MATERIAL = 7003"));
    addItem(7001, 150, "CX", 1500); // ten to a box
    addItem(7002, 1234.5678, "KG", 1234.5678);
    execute(QStringLiteral("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA VALUES ('PCT', 'PACOTE')"));
    addItem(7003, 0.25, "PCT", 0.25);
    const double bearingCost =
        value(QStringLiteral("SELECT KORVA_MAT.CUSTO_MEDIO(7001, TO_DATE('2026-03-09', "
                             "'YYYY-MM-DD'), 1) FROM DUAL"))
            .toDouble();
    ASSERT_DOUBLE_EQ(bearingCost, 370.0 / 14); // stockrooms 1 and 2 of company 1

    std::optional<QString> pdf;
    openRecord(false, [&](TF_Requisicao_Novo_Detalhe &record) {
        EXPECT_TRUE(record.B_Print->isEnabled());
        pdf = print(record, QStringLiteral("requisicao"));
    });
    ASSERT_TRUE(pdf && !pdf->isEmpty()) << "no preview, or nothing printed from it";
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    EXPECT_EQ(pdfInfo(*pdf).pages, 1);
    const QString text = pdfText(*pdf);
    EXPECT_LINE(text, QStringLiteral("Requisição : 2026 / 500"));
    EXPECT_LINE(text, QStringLiteral("Data :"), QStringLiteral("09/03/2026"),
                QStringLiteral("Solicitante :"), QStringLiteral("ANA PAULA SOUZA"),
                QStringLiteral("Atendida :"), QStringLiteral("Não"));
    EXPECT_LINE(
        text, QStringLiteral("Código"), QStringLiteral("Material"), QStringLiteral("Obj. Custo"),
        QStringLiteral("Almox."), QStringLiteral("Quantidade"), QStringLiteral("Un."),
        QStringLiteral("Quantidade Principal"), QStringLiteral("Un."), QStringLiteral("Valor"));
    // 1 500 × 370/14 = 39 642.857…; 1 234.5678 KG × 10.00; 0.25 × 40.00.
    EXPECT_LINE(text, QStringLiteral("7001"), QStringLiteral("ROLAMENTO 6205"),
                QStringLiteral("100"), QStringLiteral("1"), QStringLiteral("150,000"),
                QStringLiteral("CX"), QStringLiteral("1.500,000"), QStringLiteral("PC"),
                QStringLiteral("39.642,86"));
    EXPECT_LINE(text, QStringLiteral("7002"), QStringLiteral("GRAXA LITIO"), QStringLiteral("100"),
                QStringLiteral("1"), QStringLiteral("1.234,568"), QStringLiteral("KG"),
                QStringLiteral("1.234,568"), QStringLiteral("KG"), QStringLiteral("12.345,68"));
    const QString seal = lineWith(text, {QStringLiteral("7003"), QStringLiteral("SELO MECANICO")});
    EXPECT_LINE(seal, QStringLiteral("100"), QStringLiteral("1"), QStringLiteral("0,250"),
                QStringLiteral("PCT"), QStringLiteral("0,250"), QStringLiteral("PC"),
                QStringLiteral("10,00"));
    EXPECT_FALSE(seal.contains(QStringLiteral("PRESSAO"))) << seal.toStdString();
    const qsizetype rest = text.indexOf(QStringLiteral("PRESSAO"));
    EXPECT_GT(rest, text.indexOf(seal)) << text.toStdString();
    EXPECT_LT(rest, text.indexOf(QStringLiteral("Total de Itens"))) << text.toStdString();
    EXPECT_LINE(text, QStringLiteral("Total de Itens :"), QStringLiteral("3"));
    EXPECT_FALSE(text.contains(QStringLiteral("Funcionário:"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("CARLOS MENDES"))) << text.toStdString();
    EXPECT_LINE(text, QStringLiteral("KORVA - Sistemas Corporativos"), QStringLiteral("Emissão:"));
}

// Nothing to print: no preview and no message.
TEST_F(RequisitionPrintTest, ARequisitionWithoutItemsShowsNothing)
{
    prepare('A', false);
    std::optional<QString> pdf = QString();
    openRecord(false, [&](TF_Requisicao_Novo_Detalhe &record) {
        ASSERT_TRUE(record.B_Print->isEnabled());
        pdf = print(record, QStringLiteral("sem_itens"));
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    });
    EXPECT_FALSE(pdf.has_value()) << "a preview was shown";
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A stored requisition prints, attended ones too; a new one has nothing stored to print.
TEST_F(RequisitionPrintTest, PrintIsOfferedForStoredRequisitionsOnly)
{
    prepare('A', false);
    addItem(7001, 1, "PC", 1);
    struct Case
    {
        const char *what;
        const char *state; // the header's columns
        bool newRequisition;
        bool enabled;
    };
    const Case cases[] = {
        {"open", "ATENDIDA = 0", false, true},
        // Viewed with the right to delete: everything else is off.
        {"attended", "ATENDIDA = 1", false, true},
        {"new", "ATENDIDA = 0", true, false},
    };
    execute(QStringLiteral("UPDATE KORVA_RH.FUNCIONARIO SET EXCLUIR_REQUISICAO = 1 "
                           "WHERE USERNAME = 'DEMO'"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        execute(QStringLiteral("UPDATE KORVA_MAT.REQUISICAO SET %1 WHERE ANO_REQUISICAO = 2026 "
                               "AND NUMERO_REQUISICAO = 500")
                    .arg(QLatin1String(c.state)));
        TF_Requisicao_Novo list;
        list.FormShow();
        list.CheckAtendidas->setChecked(true);
        list.DataInicialEd->setDate(QDate(2026, 3, 1));
        list.DataFinalEd->setDate(QDate(2026, 3, 31));
        list.localiza();
        ASSERT_TRUE(list.Q_Requisicao->Locate(QStringLiteral("NUMERO_REQUISICAO"), 500, 0));
        std::optional<bool> enabled;
        modal.then([&](QDialog &window) {
            auto &record = static_cast<TF_Requisicao_Novo_Detalhe &>(window);
            enabled = record.B_Print->isEnabled();
            window.reject();
        });
        list.B_NovoClick(c.newRequisition ? list.B_Novo : list.B_Altera);
        ASSERT_TRUE(enabled.has_value()) << "the record was not shown";
        EXPECT_EQ(*enabled, c.enabled);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The employee line: read by the employee's code on each backend, printed only in the list's
// employees variant.
class RequisitionPrintBackendsTest : public PrintFixture,
                                     public ::testing::WithParamInterface<BackendKind>
{
protected:
    RequisitionPrintBackendsTest()
        : PrintFixture(GetParam())
    {}
};

TEST_P(RequisitionPrintBackendsTest, TheEmployeesVariantPrintsTheEmployeesName)
{
    prepare('F', true);
    addItem(7001, 2, "PC", 2);
    std::optional<QString> pdf;
    openRecord(true, [&](TF_Requisicao_Novo_Detalhe &record) {
        pdf = print(record, QStringLiteral("requisicao_funcionario"));
    });
    ASSERT_TRUE(pdf && !pdf->isEmpty()) << "no preview, or nothing printed from it";
    const QString text = pdfText(*pdf);
    EXPECT_LINE(text, QStringLiteral("Funcionário:"), QStringLiteral("CARLOS MENDES"));
    EXPECT_LINE(text, QStringLiteral("Requisição : 2026 / 500"));
    EXPECT_LINE(text, QStringLiteral("Total de Itens :"), QStringLiteral("1"));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, RequisitionPrintBackendsTest, ::testing::ValuesIn(allBackends()),
                         BackendName());

} // namespace
} // namespace korva::test
