/*
 * Drives the service-order code tables through their browse windows and record forms: a new row
 * shows its sequence key as its code, a risk code follows the highest stored code and is 0 in an
 * empty table, a duplicate risk code is refused, an unreadable code leaves no row, and every
 * listing prints its rows under the company logo. Each test registers a modal.then handler before
 * the click that opens a modal window, so the handler runs inside that window. It reads the stored
 * rows back through SQL and ends by checking that captureErrors gathered nothing.
 */
#include "service_orders/CodeTables.h"
#include "service_orders/TF_Procedimento_Padrao.h"

#include "PdfFiles.h"
#include "PrintCapture.h"
#include "ServiceOrderFixture.h"
#include "TempDir.h"
#include "WindowShot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QTest>

#include <functional>
#include <memory>

using namespace korva;
using namespace korva::service_orders;

namespace {

class CodeTablesTest : public test::ServiceOrderFixture
{
protected:
    // The base SetUp runs first; captureErrors then collects any error the windows report during
    // the test.
    void SetUp() override
    {
        ServiceOrderFixture::SetUp();
        captureErrors();
    }

    // The browse window shown as the record form shows it, its rows read.
    static void showBrowse(CodeTableBrowse &browse)
    {
        // Showing and activating the window is what opens its query; the assertion stops the
        // helper if the rows were not read.
        browse.show();
        activate(browse);
        ASSERT_TRUE(browse.query()->isOpen());
    }

    // The stored rows of a table as "key|code|description", by key.
    QStringList stored(const CodeTable &table)
    {
        // %1 serves both as the first column and as the sort, so rows come out by key, e.g.
        // "1|1|BAIXO".
        return rows(QStringLiteral("SELECT %1, %2, DESCRICAO FROM %3 ORDER BY %1")
                        .arg(table.keyColumn, table.codeColumn, table.table));
    }
};

// ---------------------------------------------------------------------------------------

TEST_F(CodeTablesTest, NewRowShowsItsNewKeyAsItsCodeAndIsStored)
{
    // Each case carries a factory, so every window is built fresh and destroyed at the end of its
    // iteration.
    struct Case
    {
        const char *name;
        std::function<std::unique_ptr<CodeTableBrowse>()> make;
    };
    const Case cases[] = {
        {"maintenance type",
         [] {
             return std::make_unique<TF_Tipo_Manutencao>();
         }},
        {"protective equipment",
         [] {
             return std::make_unique<TF_Seguranca>();
         }},
        {"measure",
         [] {
             return std::make_unique<TF_Providencia>();
         }},
        {"priority",
         [] {
             return std::make_unique<TF_Prioridade_Servico>();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CodeTableBrowse> browse = c.make();
        const CodeTable &table = browse->description();
        showBrowse(*browse);
        const QStringList before = stored(table);
        ASSERT_EQ(before.size(), 2); // keys 1 and 2 from the sequence: the next one is 3

        QString codeShown;
        QString kindShown;
        // Runs inside the record window opened by B_Novo. It keeps the code and kind shown, checks
        // that focus starts on the code edit, types a description and saves.
        modal.then([&](QDialog &window) {
            activate(window);
            auto &record = static_cast<CodeTableRecord &>(window);
            codeShown = record.DBEdit1->text();
            EXPECT_EQ(QApplication::focusWidget(), record.DBEdit1);
            // Only a form with DBRadioGroup1 has its default kind read and its shot saved.
            if (record.DBRadioGroup1) {
                kindShown = record.DBRadioGroup1->value();
                test::saveWindowShot(window, QStringLiteral("tipo_manutencao_detalhe"));
            }
            typeInto(record.DBEdit2, QStringLiteral("NOVO REGISTRO"));
            record.B_Grava->click();
            EXPECT_FALSE(window.isVisible());
        });
        browse->B_Novo->click();

        // The code shown is the new key: keys 1 and 2 exist, so the sequence gives 3.
        EXPECT_EQ(codeShown, QStringLiteral("3"));
        EXPECT_EQ(stored(table), before + QStringList{QStringLiteral("3|3|NOVO REGISTRO")});
        // Only a table with a kindColumn stores the default kind, which is read back from
        // TIPO_MANUTENCAO_OS.
        if (!table.kindColumn.isEmpty()) {
            EXPECT_EQ(kindShown, QStringLiteral("C")); // "Corretiva"
            EXPECT_EQ(value(QStringLiteral("SELECT TIPO_MANUTENCAO FROM "
                                           "KORVA_MAN.TIPO_MANUTENCAO_OS "
                                           "WHERE SEQUENCIAL_TIPO_MANUTENCAO = 3"))
                          .toString(),
                      QStringLiteral("C"));
            test::saveWindowShot(*browse, QStringLiteral("tipo_manutencao"));
        }
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
}

TEST_F(CodeTablesTest, RiskCodeIsTheHighestPlusOneAndZeroInAnEmptyTable)
{
    // An empty risk table: nothing may refer to the fixture's risks.
    for (const char *referring :
         {"KORVA_MAN.OBJETO_INDUSTRIA", "KORVA_MAN.RECOMENDACOES", "KORVA_MAN.ORDEM_SERVICO"})
        execute(QStringLiteral("UPDATE %1 SET SEQUENCIAL_RISCO = NULL")
                    .arg(QString::fromLatin1(referring)));
    execute(QStringLiteral("DELETE FROM KORVA_MAN.RISCO_SERVICO_OS"));

    TF_Risco_Servico browse;
    showBrowse(browse);
    QStringList codesShown;
    // Each call queues a handler and then clicks B_Novo. The description is captured by value, so
    // every handler keeps its own text.
    const auto addRisk = [&](const QString &description) {
        modal.then([&, description](QDialog &window) {
            activate(window);
            codesShown << browse.F_Risco_Servico_Detalhe->DBEdit1->text();
            typeInto(browse.F_Risco_Servico_Detalhe->DBEdit2, description);
            browse.F_Risco_Servico_Detalhe->B_Grava->click();
        });
        browse.B_Novo->click();
    };
    // Empty table: the first code is 0; after it the highest is 0, so BAIXO gets 1.
    addRisk(QStringLiteral("NENHUM"));
    addRisk(QStringLiteral("BAIXO"));
    // A gap stays a gap: the code follows the highest one.
    execute(QStringLiteral("UPDATE KORVA_MAN.RISCO_SERVICO_OS SET CODIGO_RISCO = 7 "
                           "WHERE DESCRICAO = 'BAIXO'"));
    addRisk(QStringLiteral("ALTO"));

    EXPECT_EQ(codesShown,
              (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("8")}));
    // Keys still come from the sequence, after the fixture's three.
    EXPECT_EQ(stored(browse.description()),
              (QStringList{QStringLiteral("4|0|NENHUM"), QStringLiteral("5|7|BAIXO"),
                           QStringLiteral("6|8|ALTO")}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(CodeTablesTest, DuplicateRiskCodeIsRefusedWhileAChangedDescriptionIsNot)
{
    TF_Risco_Servico browse;
    showBrowse(browse);
    TF_Risco_Servico_Detalhe &record = *browse.F_Risco_Servico_Detalhe;
    const QStringList fixtureRisks{QStringLiteral("1|1|BAIXO"), QStringLiteral("2|2|MEDIO"),
                                   QStringLiteral("3|3|ALTO")};
    ASSERT_EQ(stored(browse.description()), fixtureRisks);

    // A new risk given the code of "MEDIO": refused, the window stays with the row in insert.
    modal.then([&](QDialog &window) {
        activate(window);
        // A new row proposes 4, one past the highest fixture code, 3.
        EXPECT_EQ(record.DBEdit1->text(), QStringLiteral("4"));
        typeInto(record.DBEdit1, QStringLiteral("2"));
        typeInto(record.DBEdit2, QStringLiteral("CRITICO"));
        dialogs.clear();
        record.B_Grava->click();

        // A refusal shows one error-type message, keeps the window open with the dataset still in
        // Insert, and writes nothing.
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Código já cadastrado!")});
        ASSERT_FALSE(dialogs.messages().empty());
        EXPECT_EQ(dialogs.messages().front().type, ui::MsgDlgType::Error);
        EXPECT_EQ(browse.Q_Risco_Servico->state(), db::DatasetState::Insert);
        EXPECT_EQ(stored(browse.description()), fixtureRisks);

        // Given a free code, the same row saves.
        typeInto(record.DBEdit1, QStringLiteral("9"));
        record.B_Grava->click();
        EXPECT_FALSE(window.isVisible());
    });
    browse.B_Novo->click();
    EXPECT_EQ(stored(browse.description()),
              fixtureRisks + QStringList{QStringLiteral("4|9|CRITICO")});

    // Changing only the description keeps the row's own code, which is no duplicate.
    ASSERT_TRUE(browse.Q_Risco_Servico->Locate(QStringLiteral("SEQUENCIAL_RISCO"), 2, 0));
    dialogs.clear();
    modal.then([&](QDialog &window) {
        activate(window);
        typeInto(record.DBEdit2, QStringLiteral("MODERADO"));
        record.B_Grava->click();
        EXPECT_FALSE(window.isVisible());
    });
    browse.B_Altera->click();
    // Keeping code 2 on its own row must raise no duplicate message.
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(stored(browse.description()),
              (QStringList{QStringLiteral("1|1|BAIXO"), QStringLiteral("2|2|MODERADO"),
                           QStringLiteral("3|3|ALTO"), QStringLiteral("4|9|CRITICO")}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(CodeTablesTest, RiskCodeThatCannotBeReadLeavesNoNewRow)
{
    TF_Risco_Servico browse;
    showBrowse(browse);
    // The highest code can no longer be read; the window already holds the rows.
    execute(QStringLiteral("ALTER TABLE KORVA_MAN.RISCO_SERVICO_OS RENAME TO RISCO_ANTIGO"));

    browse.B_Novo->click();

    // The failure arrives through captureErrors and not as a dialog; no record window opens and
    // the dataset stays in Browse with its three rows.
    EXPECT_EQ(errors, QStringList{QStringLiteral("Erro ao criar o código!")});
    EXPECT_TRUE(modal.shown().isEmpty()) << "no record window for a row without a code";
    EXPECT_EQ(browse.Q_Risco_Servico->state(), db::DatasetState::Browse);
    EXPECT_EQ(browse.Q_Risco_Servico->recordCount(), 3);
}

} // namespace

namespace {

// Every code table and the procedures print their rows as a listing, under the current
// company's logo.
TEST_F(CodeTablesTest, ListingsPrintTheRowsUnderTheCompanyLogo)
{
    // An 80×40 PNG is written to company 1's LOGOTIPO, so the logo in every printed PDF can be
    // checked by its size.
    QImage logo(80, 40, QImage::Format_RGB32);
    logo.fill(QColor(200, 40, 40));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    host.hostDatabase().execute(
        QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET LOGOTIPO = :logo WHERE CODIGO_EMPRESA = 1"),
        {{QStringLiteral("logo"), png}});

    test::TempDir folder;
    // PrintCapture collects one PDF file per printed listing inside the temporary folder.
    test::PrintCapture printed(folder.file(QString()));
    const std::vector<std::function<std::unique_ptr<CodeTableBrowse>()>> windows = {
        [] { return std::make_unique<TF_Tipo_Manutencao>(); },
        [] { return std::make_unique<TF_Risco_Servico>(); },
        [] { return std::make_unique<TF_Seguranca>(); },
        [] { return std::make_unique<TF_Providencia>(); },
        [] { return std::make_unique<TF_Prioridade_Servico>(); },
        [] { return std::make_unique<TF_Procedimento_Padrao>(); },
    };
    for (const auto &make : windows) {
        std::unique_ptr<CodeTableBrowse> browse = make();
        SCOPED_TRACE(browse->windowTitle().toStdString());
        showBrowse(*browse);
        EXPECT_TRUE(browse->B_Print->isEnabled());
        // The descriptions are read in the query's row order; the PDF must show them in that same
        // order.
        QStringList descriptions;
        for (int row = 0; row < browse->query()->recordCount(); ++row)
            descriptions << browse->query()
                                ->value(row, browse->query()->fieldIndex(QStringLiteral("DESCRICAO")))
                                .toString();
        ASSERT_FALSE(descriptions.isEmpty());

        // The preview's B_Imprime produces the PDF; done(mrOk) then closes the preview so that the
        // key press returns.
        modal.then([&](QDialog &preview) {
            EXPECT_EQ(preview.objectName(), "F_Preview");
            preview.findChild<QAbstractButton *>(QStringLiteral("B_Imprime"))->click();
            preview.done(ui::mrOk);
        });
        // Ctrl+P on the grid starts the listing.
        QTest::keyClick(browse->DBGrid1, Qt::Key_P, Qt::ControlModifier);

        ASSERT_FALSE(printed.files().isEmpty());
        const QString pdf = printed.files().back();
        const QString text = test::pdfText(pdf);
        // The search starts at the listing title. Each description must be found after the current
        // position, and the position then moves to it, so the rows must appear in order after the
        // title.
        qsizetype at = text.indexOf(QStringLiteral("Listagem ") + browse->windowTitle());
        EXPECT_GE(at, 0) << text.toStdString();
        for (const QString &description : descriptions) {
            const qsizetype found = text.indexOf(description, at);
            EXPECT_GT(found, at) << description.toStdString() << " in\n" << text.toStdString();
            at = std::max(at, found);
        }
        // The logo is the only image in the PDF; fields 3 and 4 of its pdfImages line must read 80
        // and 40.
        const QStringList images = test::pdfImages(pdf);
        ASSERT_EQ(images.size(), 1);
        const QStringList columns = images.front().simplified().split(u' ');
        EXPECT_EQ(columns.value(3), "80") << images.front().toStdString();
        EXPECT_EQ(columns.value(4), "40") << images.front().toStdString();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
    // Six windows were printed, so there is one PDF per listing.
    EXPECT_EQ(printed.files().size(), 6);
}

} // namespace
