// The attachment page of a purchase request on a real database of each backend: files stored
// at once (seen from a second connection), opened only from the user's private QUORVIND
// folder whatever name was stored, deleted after a Yes, and descriptions and ticks written as
// their rows are posted.

#include "database/PostgresSuite.h"
#include "database/SuiteDatabase.h"
#include "framework/AttachmentFiles.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grids.h"
#include "purchasing/PurchaseRequestAttachments.h"
#include "ScratchDatabase.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"
#include "WindowShot.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>

// Lets GoogleTest print QString values as quoted text in failed expectations.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace korva::test {
namespace {

using purchasing::PurchaseRequestAttachments;

const QString Attachments = QStringLiteral("KORVA_MAT.SOLICITACAO_COMPRA_ANEXOS");

// A suite database with one company, one material and the requests 2026/1 and 2026/2; the
// page over 2026/1 on "Data_Base", opened by the user DEMO. The user's temporary folder is a
// fresh one and attachments are "opened" by a launcher that only records the path.
class PurchaseAttachmentsTest : public ::testing::TestWithParam<BackendKind>
{
protected:
    // The scratch database is built for this instance's backend before SetUp runs.
    PurchaseAttachmentsTest()
        : scratch(GetParam())
    {}

    void SetUp() override
    {
        // Both suites are registered before any connection, so either backend can be connected and
        // its schema installed.
        suite::registerSqliteSuite();
        suite::registerPostgresSuite();
        // The owner connection installs the schema and seeds the rows. Later it reads what the
        // page wrote, from outside the page's session.
        owner = scratch.connect({}, QStringLiteral("Owner"));
        suite::installSchema(owner->database());
        for (const char *sql : {
                 "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                 "VALUES (1, 'Fundição Vale Verde S.A.')",
                 "INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) "
                 "VALUES ('PC', 'Peça')",
                 "INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, NOME, "
                 "CODIGO_UNIDADE_MEDIDA) VALUES (7001, 'ROLAMENTO 6205', 'ROLAMENTO 6205', 'PC')",
                 "INSERT INTO KORVA_MAT.SOLICITACAO_COMPRA (ANO_SOLICITACAO, NUMERO_SOLICITACAO, "
                 "DATA, CODIGO_EMPRESA, CODIGO_MATERIAL, QUANTIDADE) "
                 "VALUES (2026, 1, TO_DATE('2026-03-10', 'YYYY-MM-DD'), 1, 7001, 2)",
                 "INSERT INTO KORVA_MAT.SOLICITACAO_COMPRA (ANO_SOLICITACAO, NUMERO_SOLICITACAO, "
                 "DATA, CODIGO_EMPRESA, CODIGO_MATERIAL, QUANTIDADE) "
                 "VALUES (2026, 2, TO_DATE('2026-03-10', 'YYYY-MM-DD'), 1, 7001, 5)",
             })
            owner->database().execute(QString::fromUtf8(sql));
        // The session belongs to DEMO, which is why attachments added by the page show DEMO as
        // user.
        session = scratch.connect(QStringLiteral("DEMO"));
        // The launcher accepts only Open, records the path and returns desktopOpens as the
        // desktop's answer; the launcher it replaces is kept for TearDown.
        previousLauncher = framework::installAttachmentLauncher(
            [this](framework::AttachmentAction action, const QString &path) {
                EXPECT_EQ(action, framework::AttachmentAction::Open);
                launched << path;
                return desktopOpens;
            });
        // The page has no parent, so the unique_ptr alone owns it.
        page = std::make_unique<PurchaseRequestAttachments>(nullptr);
        page->resize(760, 260);
        // Counts each request to save the record and answers with saveAllowed; adding must call it
        // once and must store nothing when it answers false.
        page->saveRequestFirst = [this] {
            ++saves;
            return saveAllowed;
        };
        // The page starts on request 2026/1, the request every stored() row belongs to.
        page->setRequest(2026, 1);
    }

    void TearDown() override
    {
        // The page is destroyed first, then the earlier launcher is put back. The test's launcher
        // captures this fixture, so leaving it installed would point later tests at a destroyed
        // object.
        page.reset();
        framework::installAttachmentLauncher(previousLauncher);
    }

    // A file of the workstation to attach.
    QString workstationFile(const QString &name, const QByteArray &contents)
    {
        // The file is created inside the fixture's own folder, which stays outside the overridden
        // temp path.
        const QString path = files.file(name);
        QFile file(path);
        // A failed open is reported, but the path is still returned and the following steps run
        // against it.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return path;
    }

    // An attachment stored by someone else (another workstation, an older program).
    void stored(int key, const QString &name, const QByteArray &contents)
    {
        // Rows inserted this way belong to 2026/1, are ticked for sending, have user JSILVA and
        // are dated 2026-03-02; the page sees them only after setRequest reloads.
        owner->database().execute(
            QStringLiteral("INSERT INTO KORVA_MAT.SOLICITACAO_COMPRA_ANEXOS "
                           "(ID_SOLICITACAO_COMPRA_ANEXOS, ANO_SOLICITACAO, NUMERO_SOLICITACAO, "
                           "NOME_ARQUIVO, ANEXO, ENVIAR_FORNECEDOR, USUARIO, DATA) VALUES "
                           "(:id, 2026, 1, :nome, :anexo, 1, 'JSILVA', "
                           "TO_DATE('2026-03-02', 'YYYY-MM-DD'))"),
            {{QStringLiteral("id"), key},
             {QStringLiteral("nome"), name},
             {QStringLiteral("anexo"), contents}});
    }

    // The stored attachments, seen from the second connection: "key|year|number|name|
    // description|send|user", by key.
    QStringList storedRows()
    {
        // Rows come back ordered by key; an empty description shows as nothing between two bars,
        // as in "1|2026|1|a.pdf||1|DEMO".
        return owner->rows(QStringLiteral(
            "SELECT ID_SOLICITACAO_COMPRA_ANEXOS, ANO_SOLICITACAO, NUMERO_SOLICITACAO, "
            "NOME_ARQUIVO, OBSERVACAO, ENVIAR_FORNECEDOR, USUARIO FROM "
            "KORVA_MAT.SOLICITACAO_COMPRA_ANEXOS ORDER BY ID_SOLICITACAO_COMPRA_ANEXOS"));
    }

    // The grid as the user reads it, a row a line; the tick as [x] or [ ].
    QStringList gridTexts()
    {
        QAbstractItemModel &model = *page->grdAnexos->model();
        QStringList lines;
        for (int r = 0; r < model.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model.columnCount(); ++c) {
                const QModelIndex at = model.index(r, c);
                // A cell with a check-state value is shown as its tick; every other cell is shown
                // as its display text.
                const QVariant check = model.data(at, Qt::CheckStateRole);
                cells << (check.isValid() ? (check.toInt() == Qt::Checked ? QStringLiteral("[x]")
                                                                          : QStringLiteral("[ ]"))
                                          : model.data(at).toString());
            }
            lines << cells.join(u'|');
        }
        return lines;
    }

    int column(const char *field) const
    {
        // The field must have a grid column, because the returned column is dereferenced without a
        // check.
        return page->grdAnexos->columnByField(QString::fromLatin1(field))->index();
    }

    // Declared first, so it exists before SetUp opens the connections; members are built in
    // declaration order.
    ScratchDatabase scratch;
    TempDir files;
    TempPathOverride temp; // after the folders above, which stay outside it
    std::unique_ptr<TestConnection> owner;
    std::unique_ptr<TestConnection> session;
    // Supplies scripted answers to file dialogs and messages, and records what was shown.
    ScriptedDialogs dialogs;
    framework::AttachmentLauncher previousLauncher;
    // Holds the paths the launcher was asked to open; tests clear it before each view.
    QStringList launched;
    bool desktopOpens = true;
    int saves = 0;
    bool saveAllowed = true;
    // Declared last, so the page is destroyed before the other members on any exit path; TearDown
    // also resets it first.
    std::unique_ptr<PurchaseRequestAttachments> page;
};

TEST_P(PurchaseAttachmentsTest, AddedFileIsStoredAtOnceAndListed)
{
    // Every byte value, a NUL among them: the contents travel as a bound BLOB.
    QByteArray contents;
    // The 512 bytes cover each value from 0 to 255 twice.
    for (int i = 0; i < 512; ++i)
        contents.append(char(i % 256));
    // The name has an apostrophe and a non-ASCII letter, and both must reach the database
    // unchanged.
    const QString path = workstationFile(QStringLiteral("Desenho d'água.pdf"), contents);
    dialogs.answerFile(path);

    page->B_AdicionaAnexo->click();

    EXPECT_EQ(saves, 1) << "the request is saved before its attachment";
    ASSERT_EQ(dialogs.fileRequests().size(), 1u);
    EXPECT_EQ(dialogs.fileRequests().front().kind, ui::FileDialogKind::Open);
    // A successful add shows no message.
    EXPECT_EQ(dialogs.texts(), QStringList());
    // The stored row has key 1, the request's year and number, the file's base name, no
    // description, the send tick set and the session's user.
    EXPECT_EQ(storedRows(), QStringList{QStringLiteral("1|2026|1|Desenho d'água.pdf||1|DEMO")});
    EXPECT_EQ(owner
                  ->value(QStringLiteral("SELECT ANEXO FROM KORVA_MAT.SOLICITACAO_COMPRA_ANEXOS "
                                         "WHERE ID_SOLICITACAO_COMPRA_ANEXOS = 1"))
                  .toByteArray(),
              contents);
    EXPECT_EQ(owner
                  ->value(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.SOLICITACAO_COMPRA_ANEXOS "
                                         "WHERE DATA = TRUNC(SYSDATE)"))
                  .toInt(),
              1)
        << "the server's day, without the time";

    // A second file comes after the first and becomes the current row; the other request
    // lists neither.
    dialogs.answerFile(workstationFile(QStringLiteral("curva.png"), "PNG"));
    page->B_AdicionaAnexo->click();
    // The server's own date, in the grid's DD/MM/YYYY form, so the expected rows don't depend on
    // the workstation's clock.
    const QString today = owner
                              ->value(QStringLiteral("SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY') "
                                                     "FROM DUAL"))
                              .toString();
    QStringList headers;
    for (int c = 0; c < page->grdAnexos->model()->columnCount(); ++c)
        headers << page->grdAnexos->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, QStringList({QStringLiteral("Descrição"), QStringLiteral("Nome Arquivo"),
                                    QStringLiteral("Envia p/ Fornecedor"),
                                    QStringLiteral("Usuário"), QStringLiteral("Data")}));
    // Rows appear in the order added, both ticked for sending and both with an empty description.
    EXPECT_EQ(gridTexts(), QStringList({QStringLiteral("|Desenho d'água.pdf|[x]|DEMO|") + today,
                                        QStringLiteral("|curva.png|[x]|DEMO|") + today}));
    EXPECT_EQ(page->Q_Anexos->recNo(), 1);
    // Switching to 2026/2 reloads the grid with that request's rows only.
    page->setRequest(2026, 2);
    EXPECT_EQ(page->grdAnexos->model()->rowCount(), 0);
}

TEST_P(PurchaseAttachmentsTest, AddStoresNothingWithoutASavedRequestAndAReadableFile)
{
    // Only the refused-save case would use this readable file, and in that case the dialog is
    // never shown.
    const QString picked = workstationFile(QStringLiteral("laudo.pdf"), "PDF");
    struct Case
    {
        const char *what;
        bool saveAllowed;
        std::optional<QString> answer; // the file dialog's; none: cancelled
        bool asked;                    // whether the file dialog was shown
    };
    // Each case stops the add at a different step: before the dialog, at the dialog, or when
    // reading the picked path.
    const Case cases[] = {
        {"the request's save is refused", false, picked, false},
        {"the file dialog is cancelled", true, std::nullopt, true},
        {"the file is not there", true, files.file(QStringLiteral("sumiu.pdf")), true},
        {"a folder is picked", true, files.file(QString()), true},
        {"a blank name", true, QStringLiteral("   "), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Answers and records from the previous case are dropped so each case starts clean.
        dialogs.clear();
        saveAllowed = c.saveAllowed;
        const size_t asked = dialogs.fileRequests().size();
        // An answer is queued only when the dialog is expected; a nullopt answer plays a cancel.
        if (c.asked)
            dialogs.answerFile(c.answer);
        page->B_AdicionaAnexo->click();
        // Counts the dialogs shown by this click alone: one, except when the save was refused.
        EXPECT_EQ(dialogs.fileRequests().size() - asked, c.asked ? 1u : 0u);
        // In every case nothing reaches the table, no message is shown and the grid stays empty.
        EXPECT_EQ(storedRows(), QStringList());
        EXPECT_EQ(dialogs.texts(), QStringList());
        EXPECT_EQ(page->grdAnexos->model()->rowCount(), 0);
    }
}

TEST_P(PurchaseAttachmentsTest, ViewWritesOnlyInsideThePrivateFolderAndOpensThatPath)
{
    // The private folder is QUORVIND inside the overridden temp path.
    const QString folder = QDir(temp.path()).filePath(QStringLiteral("QUORVIND"));
    struct Case
    {
        QString stored;
        QString written; // empty: refused
    };
    // A stored name keeps only its last component, whether it is separated by slashes or
    // backslashes, so "a/b/../c.pdf" becomes c.pdf. A name with no usable last component is
    // refused.
    const Case cases[] = {
        {QStringLiteral("manual bomba.pdf"), QStringLiteral("manual bomba.pdf")},
        {QStringLiteral("../../x"), QStringLiteral("x")},
        {QStringLiteral("/etc/passwd"), QStringLiteral("passwd")},
        {QStringLiteral("a/b/../c.pdf"), QStringLiteral("c.pdf")},
        {QStringLiteral("C:\\Compras\\orcamento.xls"), QStringLiteral("orcamento.xls")},
        {QStringLiteral(".."), QString()},
        {QStringLiteral("desenhos/"), QString()},
        {QStringLiteral("   "), QString()},
    };
    // Keys run from 101 to 108, one per case, in case order.
    int key = 100;
    for (const Case &c : cases)
        stored(++key, c.stored, ("conteudo de " + c.stored).toUtf8());
    // Reloads so the rows inserted through the owner connection appear.
    page->setRequest(2026, 1);
    ASSERT_EQ(page->Q_Anexos->recordCount(), int(std::size(cases)));

    // Grid row n is expected to hold case n, since the rows were stored in key order.
    for (int row = 0; row < int(std::size(cases)); ++row) {
        const Case &c = cases[row];
        SCOPED_TRACE(c.stored.toStdString());
        launched.clear();
        dialogs.clear();
        page->Q_Anexos->moveTo(row);
        page->B_VisualizaAnexo->click();
        // A refused name launches nothing and gives one message that starts with the load error.
        if (c.written.isEmpty()) {
            EXPECT_EQ(launched, QStringList());
            ASSERT_EQ(dialogs.texts().size(), 1);
            EXPECT_TRUE(dialogs.texts().front().startsWith(
                QStringLiteral("Erro ao Carregar o Arquivo de Anexo!")))
                << dialogs.texts().front().toStdString();
            continue;
        }
        const QString path = QDir(folder).filePath(c.written);
        // The launcher receives the path inside the private folder, never the stored name.
        EXPECT_EQ(launched, QStringList{path});
        EXPECT_EQ(dialogs.texts(), QStringList());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The written file holds exactly the stored bytes.
        EXPECT_EQ(file.readAll(), ("conteudo de " + c.stored).toUtf8());
    }
    // The user bits are masked off because Qt reports them for the current user; what remains must
    // be owner read, write and execute only, with no group or other bits.
    EXPECT_EQ(QFileInfo(folder).permissions() &
                  ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
        << "drwx------";
    // Nothing else was written into the temp path, so "../../x" stayed inside the folder.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("QUORVIND")});
    // The folder holds one file per accepted case, listed by name.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({QStringLiteral("c.pdf"), QStringLiteral("manual bomba.pdf"),
                           QStringLiteral("orcamento.xls"), QStringLiteral("passwd"),
                           QStringLiteral("x")}));
    // Without a program to open it the user is told which file could not be opened.
    desktopOpens = false;
    // With the launcher now answering false, the message is the load error followed directly by
    // the full path of the written file.
    dialogs.clear();
    page->Q_Anexos->moveTo(0);
    page->B_VisualizaAnexo->click();
    EXPECT_EQ(dialogs.texts(),
              QStringList{QStringLiteral("Erro ao Carregar o Arquivo de Anexo!") +
                          QDir(folder).filePath(QStringLiteral("manual bomba.pdf"))});
    // An empty name never reaches the page: empty text is null, which the column refuses.
    EXPECT_THROW(stored(200, QString(), "vazio"), db::DbError);
}

TEST_P(PurchaseAttachmentsTest, DeleteAsksAndDeletesOnlyOnYes)
{
    stored(1, QStringLiteral("desenho.dwg"), "DWG");
    stored(2, QStringLiteral("foto.jpg"), "JPG");
    page->setRequest(2026, 1);
    page->Q_Anexos->moveTo(0);

    // The first answer is No: the question is asked once, and both rows stay stored and listed.
    dialogs.answer({ui::mrNo});
    page->B_ExcluiAnexo->click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages().front().text, QStringLiteral("Deseja excluir o arquivo?"));
    EXPECT_EQ(dialogs.messages().front().buttons, ui::MsgDlgButton::Yes | ui::MsgDlgButton::No);
    EXPECT_EQ(storedRows().size(), 2);
    EXPECT_EQ(page->grdAnexos->model()->rowCount(), 2);

    // The pop-up menu's item does the same.
    QStringList items;
    // The popup menu's item texts, in order.
    for (const QAction *item : page->PopupMenuAnexos->actions())
        items << item->text();
    EXPECT_EQ(items, QStringList({QStringLiteral("&Adiciona"), QStringLiteral("&Exclui"),
                                  QStringLiteral("Visualiza Anexo")}));
    // Answering Yes through the menu's Exclui item removes the current row, which is the first
    // one.
    dialogs.answer({ui::mrYes});
    page->Exclui1->trigger();
    EXPECT_EQ(storedRows(), QStringList{QStringLiteral("2|2026|1|foto.jpg||1|JSILVA")})
        << "written at once, seen from the second connection";
    // The remaining row shows its stored user, and its date 2026-03-02 as 02/03/2026.
    EXPECT_EQ(gridTexts(), QStringList{QStringLiteral("|foto.jpg|[x]|JSILVA|02/03/2026")});
    // The delete leaves nothing waiting to be posted.
    EXPECT_FALSE(page->Q_Anexos->updatesPending());
}

TEST_P(PurchaseAttachmentsTest, DescriptionAndTickAreStoredAsTheirRowsArePosted)
{
    stored(1, QStringLiteral("desenho.dwg"), "DWG");
    stored(2, QStringLiteral("foto.jpg"), "JPG");
    stored(3, QStringLiteral("nota.txt"), "TXT");
    page->setRequest(2026, 1);
    page->show();
    // Editing through the grid needs the window shown and exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    QAbstractItemModel &model = *page->grdAnexos->model();

    // A description typed into the first row, then the second row's tick cleared: moving
    // there posts the first row, and the tick posts its own row at once.
    const QModelIndex description = model.index(0, column("OBSERVACAO"));
    page->grdAnexos->setCurrentIndex(description);
    // Opens the description editor on the first row; the text set below is only in the editor, not
    // yet in the row.
    page->grdAnexos->edit(description);
    auto *editor = qobject_cast<QLineEdit *>(page->grdAnexos->indexWidget(description));
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("Desenho d'água; revisão B"));
    // Moving the current cell to the second row posts the first row's description.
    page->grdAnexos->setCurrentIndex(model.index(1, column("ENVIAR_FORNECEDOR")));
    // Clearing a tick posts its row at once, without leaving the row.
    ASSERT_TRUE(model.setData(model.index(1, column("ENVIAR_FORNECEDOR")), Qt::Unchecked,
                              Qt::CheckStateRole));
    // Row 3 is untouched, and row 1 keeps its tick while its description is posted.
    EXPECT_EQ(
        storedRows(),
        QStringList({QStringLiteral("1|2026|1|desenho.dwg|Desenho d'água; revisão B|1|JSILVA"),
                     QStringLiteral("2|2026|1|foto.jpg||0|JSILVA"),
                     QStringLiteral("3|2026|1|nota.txt||1|JSILVA")}));

    // A description still in the editor when the record form closes is posted too.
    const QModelIndex third = model.index(2, column("OBSERVACAO"));
    page->grdAnexos->setCurrentIndex(third);
    page->grdAnexos->edit(third);
    editor = qobject_cast<QLineEdit *>(page->grdAnexos->indexWidget(third));
    ASSERT_TRUE(editor);
    // The text is left uncommitted in the editor.
    editor->setText(QStringLiteral("Nota fiscal do fornecedor"));
    // The shot is taken with the editor still open.
    saveWindowShot(*page, QStringLiteral("anexos_solicitacao_compra"));
    // postPending commits the open editor and posts row 3.
    page->postPending();
    EXPECT_EQ(owner
                  ->value(QStringLiteral("SELECT OBSERVACAO FROM "
                                         "KORVA_MAT.SOLICITACAO_COMPRA_ANEXOS "
                                         "WHERE ID_SOLICITACAO_COMPRA_ANEXOS = 3"))
                  .toString(),
              QStringLiteral("Nota fiscal do fornecedor"));
    // After posting, no update is left pending and no message was shown.
    EXPECT_FALSE(page->Q_Anexos->updatesPending());
    EXPECT_EQ(dialogs.texts(), QStringList());
}

// Runs every attachment test once per backend.
INSTANTIATE_TEST_SUITE_P(Backends, PurchaseAttachmentsTest, ::testing::ValuesIn(allBackends()),
                         BackendName());

} // namespace
} // namespace korva::test
