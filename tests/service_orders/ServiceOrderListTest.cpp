// The service-order list driven from the module's entry on the plant of the fixture.

#include "framework/PlainForms.h"
#include "platform/db/DbError.h"
#include "platform/ui/ModalResult.h"
#include "service_orders/OrdemServicoTexts.h"
#include "service_orders/OrderVersion.h"
#include "service_orders/TF_Grafico_Totais_OS.h"
#include "service_orders/TF_Ordem_Servico.h"
#include "service_orders/TF_Ordem_Servico_Detalhe.h"
#include "service_orders/TF_Transferencia_Objeto_Custo.h"
#include "ServiceOrderFixture.h"
#include "SheetReader.h"
#include "StatementLog.h"
#include "TempDir.h"
#include "WindowShot.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QBarSet>
#include <QHorizontalStackedBarSeries>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace korva::test {
namespace {

using service_orders::TF_Ordem_Servico;

class ServiceOrderListTest : public ServiceOrderFixture
{
protected:
    // Opens the form lazily on first use and caches it in list_, so every helper in one test works
    // on the same window. A test that closes the form must reset list_ to nullptr so that the next
    // call opens a fresh one, as the pre-closing test does before checking the buttons under
    // changed rights.
    TF_Ordem_Servico &list()
    {
        if (!list_)
            list_ = &openList();
        return *list_;
    }
    // This is the dataset behind the list's grid. Calling it opens the form if that has not
    // happened yet.
    db::Query &orders() { return *list().Q_Ordem_Servico; }

    // The numbers listed, in order.
    QList<int> numbers()
    {
        // Reads the numbers from the query rows, not from the grid model, so rows hidden by a grid
        // row filter still appear here.
        QList<int> shown;
        db::Query &q = orders();
        const int column = q.fieldIndex(QStringLiteral("NUMERO_ORDEM_SERVICO"));
        // The number arrives as a double and is rounded rather than truncated. A stored 7 read
        // back as 6.9999999 still gives 7.
        for (int row = 0; row < q.recordCount(); ++row)
            shown << int(std::lround(q.value(row, column).toDouble()));
        return shown;
    }

    // Ticks exactly the situations named by their codes ("NAEFP").
    void tick(const QString &codes)
    {
        // Each box follows only whether its letter is present. An empty string clears all five,
        // "EP" ticks just the closed and pre-closed boxes, and letters outside NAEFP are ignored.
        list().cbNovas->setChecked(codes.contains(u'N'));
        list().cbAbertas->setChecked(codes.contains(u'A'));
        list().cbEncerradas->setChecked(codes.contains(u'E'));
        list().cbFixas->setChecked(codes.contains(u'F'));
        list().cbPreEncerradas->setChecked(codes.contains(u'P'));
    }

    void chooseCompany(int key)
    {
        // Company 0 is the first entry, the one for every company, as the opening test asserts.
        QComboBox &combo = *list().DBLookupComboBox1;
        // findData returns -1 when no entry carries this key. That clears the selection and makes
        // the assertion below fail with the company key in its message.
        combo.setCurrentIndex(combo.findData(QVariant(qint64(key))));
        ASSERT_GE(combo.currentIndex(), 0) << "company " << key;
    }

    void chooseField(const QString &caption)
    {
        // Captions are looked up exactly as the grid heads its columns. Index 0 is the "..."
        // entry, so a hit is always 0 or above.
        const int index = list().ComboCampo->findText(caption);
        ASSERT_GE(index, 0) << caption.toStdString();
        list().ComboCampo->setCurrentIndex(index);
    }

    // Every order of the date range, whatever its company and situation.
    void listEverything()
    {
        // Ticks every situation and chooses the every-company entry before clicking Localizar, so
        // the reload lists every order inside the date range.
        tick(QStringLiteral("NAEFP"));
        chooseCompany(0);
        list().B_Filtro->click();
    }

    void moveTo(int number)
    {
        // Locate moves the query's current row to the first row with this number. It returns false
        // when the order is not among the loaded rows, for example one outside the date range or
        // already deleted.
        ASSERT_TRUE(orders().Locate(QStringLiteral("NUMERO_ORDEM_SERVICO"), number, 0))
            << "order " << number << " is not listed";
    }

    int modelColumn(const QString &caption)
    {
        // Columns are found by their header caption because the tests name them as the user sees
        // them. This returns -1 when no header matches.
        QAbstractItemModel &model = *list().grdTableOrdemServico->model();
        for (int c = 0; c < model.columnCount(); ++c) {
            if (model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == caption)
                return c;
        }
        return -1;
    }

    QVariant cell(int number, const QString &caption, int role = Qt::DisplayRole)
    {
        // The row comes from numbers(), which assumes the model rows line up one for one with the
        // query rows. An unlisted number gives row -1 and so an invalid index, whose data is an
        // empty QVariant.
        const int row = numbers().indexOf(number);
        const int column = modelColumn(caption);
        QAbstractItemModel &model = *list().grdTableOrdemServico->model();
        return model.data(model.index(row, column), role);
    }

    QVariant stored(int number, const QString &column)
    {
        // Reads straight from the table, bypassing the form's query, so tests can compare what was
        // written with what the list holds. The column text is spliced in as given, so an
        // expression such as COUNT(*) works too, giving 1 for an existing order and 0 for a
        // deleted one.
        return value(QStringLiteral("SELECT %1 FROM KORVA_MAN.ORDEM_SERVICO "
                                    "WHERE NUMERO_ORDEM_SERVICO = %2")
                         .arg(column)
                         .arg(number));
    }

    // Posts the current row and stores it at once, as the list's actions do: the row then
    // carries its new version, so that it can be stored again.
    void store()
    {
        // The order matters: post first ends the edit inside the query, so writeOrders finds a
        // posted change to send. Because the row then carries its refreshed version, a test can
        // call store twice on the same order.
        orders().post();
        service_orders::writeOrders(orders());
    }

    static void waitUntil(const std::function<bool()> &done, int ms)
    {
        // Pumps the event loop in 20 ms slices, so timers and queued signals can run, until done
        // returns true or ms milliseconds pass. A timeout returns silently, so callers check the
        // outcome themselves. A predicate that always returns false turns this into a plain wait
        // of ms milliseconds.
        QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // Null until list() first runs. This class never deletes it.
    TF_Ordem_Servico *list_ = nullptr;
};

TEST_F(ServiceOrderListTest, OpensOnNewAndOpenOrdersOfEveryCompanyOfTheLast30Days)
{
    // Opening the list runs the first search by itself, with no message box and no extra modal
    // window.
    TF_Ordem_Servico &form = list();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Ordem Serviço"));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(modal.shown(), QStringList());

    // Order 7 belongs to company 2 and 9 is older than 30 days.
    EXPECT_EQ(numbers(), QList<int>({1, 2, 6, 7, 8}));
    // The default date range runs from the server's date 30 days back up to the server's date
    // itself, which is why order 9 is missing above.
    EXPECT_EQ(form.deValor1->date(), serverNow().date().addDays(-30));
    EXPECT_EQ(form.deValor2->date(), serverNow().date());

    EXPECT_EQ(form.DBLookupComboBox1->currentText(),
              QStringLiteral("( 01 ) Fundição Vale Verde S.A."));
    EXPECT_EQ(form.DBLookupComboBox1->itemText(0), QStringLiteral("( 0 ) < Todas > "));
    // The field combo starts on the order number with "..." as its first entry, which shows the
    // number editor and hides the text editor.
    EXPECT_EQ(form.ComboCampo->currentText(), QStringLiteral("Ordem Serviço"));
    EXPECT_EQ(form.ComboCampo->itemText(0), QStringLiteral("..."));
    EXPECT_TRUE(form.neValor->isVisibleTo(&form));
    EXPECT_FALSE(form.edValor->isVisibleTo(&form));
    EXPECT_EQ(form.lbContagem->text(), QStringLiteral("5 ordens de serviço"));

    // The tool bar in its order, the groups parted by dividers.
    QStringList strip;
    // Collects the visible actions in tool bar order, writing "|" for a separator and the button's
    // object name otherwise. Hidden actions are skipped, so the expected list is what the user
    // actually sees.
    for (QAction *action : form.toolBar()->actions()) {
        if (!action->isVisible())
            continue;
        QWidget *button = form.toolBar()->widgetForAction(action);
        strip << (action->isSeparator() ? QStringLiteral("|") : button->objectName());
    }
    EXPECT_EQ(strip, QStringList({"B_Novo", "B_Altera", "B_Exclui", "|", "B_Filtro", "|",
                                  "b_PreEncerrar", "b_Encerrar", "B_Grafico", "B_ImprimirOS",
                                  "btnRequisicao", "|", "B_Sair"}));
    // The search command is labelled Localizar, while the older Filtro1 action stays hidden.
    // Exibir1 carries the F3 shortcut.
    EXPECT_EQ(form.B_Filtro->text(), QStringLiteral("&Localizar"));
    EXPECT_FALSE(form.Filtro1->isVisible());
    EXPECT_EQ(form.Exibir1->shortcut(), QKeySequence(Qt::Key_F3));

    saveWindowShot(form, QStringLiteral("service_order_list"));
}

TEST_F(ServiceOrderListTest, LocalizarFiltersBySituationAndCompany)
{
    // Holds the situation letters to tick, the company key (0 for every company) and the order
    // numbers expected, in list order.
    struct Case
    {
        QString situations;
        int company;
        QList<int> expected;
    };
    // With nothing ticked, nothing is listed. With everything ticked, company 1 loses only order
    // 7, which belongs to company 2. That same order is company 2's only new order. Ticking E and
    // P gives the closed order 3 and the pre-closed order 5.
    const Case cases[] = {
        {QString(), 0, {}},
        {QStringLiteral("NAEFP"), 0, {1, 2, 3, 4, 5, 6, 7, 8}},
        {QStringLiteral("NAEFP"), 1, {1, 2, 3, 4, 5, 6, 8}},
        {QStringLiteral("N"), 2, {7}},
        {QStringLiteral("EP"), 1, {3, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.situations.toStdString() + " / company " + std::to_string(c.company));
        tick(c.situations);
        chooseCompany(c.company);
        // Runs the search through the menu action here, while the other tests click B_Filtro.
        list().Exibir1->trigger();
        EXPECT_EQ(numbers(), c.expected);
    }

    // An order stored without measure, EPI, risk, priority or requester is still listed.
    execute(QStringLiteral("UPDATE KORVA_MAN.ORDEM_SERVICO SET SEQUENCIAL_PROVIDENCIA = NULL, "
                           "SEQUENCIAL_SEGURANCA = NULL, SEQUENCIAL_RISCO = NULL, "
                           "SEQUENCIAL_PRIORIDADE = NULL, CODIGO_FUNCIONARIO = NULL "
                           "WHERE NUMERO_ORDEM_SERVICO = 4"));
    // Listing again after nulling the five columns shows that their absence does not drop order 4
    // from the result.
    listEverything();
    EXPECT_EQ(numbers(), QList<int>({1, 2, 3, 4, 5, 6, 7, 8}));

    // So is an order of a company without materials parameters, with no movement type.
    execute(QStringLiteral("DELETE FROM KORVA_MAT.PARAMETRO_MATERIAIS WHERE CODIGO_EMPRESA = 2"));
    listEverything();
    EXPECT_EQ(numbers(), QList<int>({1, 2, 3, 4, 5, 6, 7, 8}));
    moveTo(7);
    // With company 2's materials parameters deleted, order 7 is still listed with a null movement
    // type, and no message is raised.
    EXPECT_TRUE(orders().fieldByName(QStringLiteral("TP_MOV_OS_MANUT_INDUSTRIAL")).isNull());
    EXPECT_EQ(dialogs.texts(), QStringList()) << dialogs.texts().join(u'|').toStdString();
}

TEST_F(ServiceOrderListTest, FieldConditionMatchesTextWithQuotesAndNumbers)
{
    // The doubled quote inside the SQL literal stores one apostrophe in the description.
    execute(QStringLiteral("UPDATE KORVA_MAN.ORDEM_SERVICO SET DESCRICAO_ORDEM_SERVICO = "
                           "'VAZAMENTO D''AGUA NA GAXETA' WHERE NUMERO_ORDEM_SERVICO = 2"));
    tick(QStringLiteral("NAEFP"));
    chooseCompany(0);

    chooseField(QStringLiteral("Descrição Ordem Serviço"));
    EXPECT_TRUE(list().edValor->isVisibleTo(&list()));
    EXPECT_FALSE(list().neValor->isVisibleTo(&list()));
    // The search text holds an apostrophe and comes from the middle of the description. Only order
    // 2 matching shows that the quote is taken literally and the text is found anywhere in the
    // field.
    list().edValor->setText(QStringLiteral("O D'AG"));
    list().B_Filtro->click();
    EXPECT_EQ(numbers(), QList<int>({2}));
    // A text built to close its quote and add an always-true clause matches nothing. The whole
    // string is compared as one value.
    list().edValor->setText(QStringLiteral("CORREIA' OR 'X' = 'X"));
    list().B_Filtro->click();
    EXPECT_EQ(numbers(), QList<int>());

    // Going back to a numeric column swaps the text editor for the number editor.
    chooseField(QStringLiteral("Ordem Serviço"));
    EXPECT_TRUE(list().neValor->isVisibleTo(&list()));
    EXPECT_FALSE(list().edValor->isVisibleTo(&list()));
    list().neValor->setValue(0); // no condition
    list().B_Filtro->click();
    EXPECT_EQ(numbers(), QList<int>({1, 2, 3, 4, 5, 6, 7, 8}));
    // A number matches the order number exactly: 5 lists only order 5.
    list().neValor->setValue(5);
    list().B_Filtro->click();
    EXPECT_EQ(numbers(), QList<int>({5}));

    // The situation caption is computed after the condition's place: it cannot be filtered.
    chooseField(QStringLiteral("Situação"));
    // The combo's index is used as a grid column index, so the combo entries must follow the
    // grid's column order. This checks that Situação lands on the computed DESCRICAO_SITUACAO
    // column.
    EXPECT_EQ(list().grdTableOrdemServico->column(list().ComboCampo->currentIndex())->fieldName(),
              QStringLiteral("DESCRICAO_SITUACAO"));
    // Neither editor is offered for this column, and Localizar then lists all eight orders with no
    // error message.
    EXPECT_FALSE(list().edValor->isVisibleTo(&list()));
    EXPECT_FALSE(list().neValor->isVisibleTo(&list()));
    list().B_Filtro->click();
    EXPECT_EQ(numbers().size(), 8);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
}

TEST_F(ServiceOrderListTest, ColoursAndClosingCommandsFollowTheSituation)
{
    listEverything();
    struct Case
    {
        int number;
        QString caption;
        QColor colour;
        bool preEncerrar;
        bool encerrar;
    };
    // Each situation sets the caption, the text colour and which closing command is enabled. For
    // example, a pre-closed order enables both commands and a new one neither. A closed order uses
    // the palette's ordinary window text colour.
    const Case cases[] = {
        {1, QStringLiteral("Nova"), QColor(255, 0, 0), false, false},
        {2, QStringLiteral("Aberta"), QColor(0, 0, 255), true, false},
        {3, QStringLiteral("Encerrada"), QApplication::palette().color(QPalette::WindowText), false,
         true},
        {4, QStringLiteral("Fixa"), QColor(0, 128, 0), true, false},
        {5, QStringLiteral("Pré-Encerrada"), QColor(128, 0, 128), true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("order " + std::to_string(c.number));
        // Making the order current is what drives the two buttons and the selection colours
        // checked next.
        moveTo(c.number);
        EXPECT_EQ(list().b_PreEncerrar->isEnabled(), c.preEncerrar);
        EXPECT_EQ(list().b_Encerrar->isEnabled(), c.encerrar);
        EXPECT_EQ(cell(c.number, QStringLiteral("Situação")).toString(), c.caption);
        // The current row in the selection colours, the others by their situation.
        EXPECT_EQ(cell(c.number, QStringLiteral("Descrição Ordem Serviço"), Qt::ForegroundRole)
                      .value<QColor>(),
                  QColor(Qt::white));
        EXPECT_EQ(
            cell(c.number, QStringLiteral("Ordem Serviço"), Qt::BackgroundRole).value<QColor>(),
            QColor(10, 36, 106));
        // Another row is made current so that c.number is drawn in its situation colour. With the
        // cases 1 to 5, that row is always order 6.
        const int other = c.number == 6 ? 7 : 6;
        moveTo(other);
        EXPECT_EQ(cell(c.number, QStringLiteral("Descrição Ordem Serviço"), Qt::ForegroundRole)
                      .value<QColor>(),
                  c.colour);
    }
}

TEST_F(ServiceOrderListTest, TimesAndNumbersAreShownAsTheUsersReadThem)
{
    // Minutes become hours and minutes with no wrap at 24. For example, 1650 minutes is 27 h 30
    // min, shown as "27:30", and 6000 minutes gives "100:00".
    const std::pair<qint64, const char *> times[] = {
        {0, "00:00"}, {59, "00:59"}, {135, "02:15"}, {1650, "27:30"}, {6000, "100:00"}};
    for (const auto &[minutes, text] : times)
        EXPECT_EQ(service_orders::hoursMinutes(minutes), QString::fromLatin1(text)) << minutes;

    // dayFraction reads "hh:mm" as a fraction of a day: "02:30" is 2.5 hours, so 2.5/24, about
    // 0.1042. Hours past 24 are kept, as in 36.25/24. Empty text, a bare separator, letters and
    // minutes above 59 all give no value.
    const std::pair<const char *, std::optional<double>> stops[] = {
        {"02:30", 2.5 / 24},     {"00:00", 0.0},         {"36:15", 36.25 / 24},
        {"", std::nullopt},      {":", std::nullopt},    {"  :  ", std::nullopt},
        {"ab:cd", std::nullopt}, {"10:75", std::nullopt}};
    for (const auto &[text, fraction] : stops) {
        const std::optional<double> converted =
            service_orders::dayFraction(QString::fromLatin1(text));
        // An assertion is used so that a mismatch stops before the empty optional would be
        // dereferenced.
        ASSERT_EQ(converted.has_value(), fraction.has_value()) << text;
        if (fraction) {
            EXPECT_NEAR(*converted, *fraction, 1e-12) << text;
        }
    }

    // Order 1 has 01:30 and 00:45 of labour, order 2 none.
    list();
    // The two labour times, 90 and 45 minutes, add up to 135 minutes, shown as "02:15". An order
    // without labour shows an empty cell rather than "00:00".
    EXPECT_EQ(cell(1, QStringLiteral("Tempo Estimado")).toString(), QStringLiteral("02:15"));
    EXPECT_EQ(cell(2, QStringLiteral("Tempo Estimado")).toString(), QString());
    // The order number is shown zero-padded to eleven digits.
    EXPECT_EQ(cell(1, QStringLiteral("Ordem Serviço")).toString(), QStringLiteral("00000000001"));
    EXPECT_EQ(cell(6, QStringLiteral("Previsão Entrega")).toString().left(10),
              QStringLiteral("09/03/2026")); // opened 02/03 with a plan alert of 7 days
}

TEST_F(ServiceOrderListTest, RecordFormSavesAreRefusedWithTheirMessage)
{
    listEverything();
    struct Case
    {
        const char *name;
        int number;
        std::function<void(db::Query &)> change;
        QString message;
    };
    // Builds a change that sets one named field to v. Both are captured by value, so the returned
    // lambda stays valid after set returns.
    const auto set = [](const char *field, const QVariant &v) {
        return [field, v](db::Query &q) {
            q.fieldByName(QString::fromLatin1(field)).setValue(v);
        };
    };
    // A closed or pre-closed order refuses any change. A missing cost object and an unknown one
    // (999) give the same message, and equipment 4 is refused as deactivated.
    const Case cases[] = {
        {"closed", 3, set("OBRA", QStringLiteral("X1")),
         QStringLiteral("Ordem de Serviço Encerrada!")},
        {"pre-closed", 5, set("OBRA", QStringLiteral("X1")),
         QStringLiteral("Ordem de Serviço Pré-Encerrada!")},
        {"no cost object", 2, set("CODIGO_OBJETO_CUSTO", QVariant()),
         QStringLiteral("É obrigatório informar o Objeto Custo!")},
        {"unknown cost object", 2, set("CODIGO_OBJETO_CUSTO", 999),
         QStringLiteral("É obrigatório informar o Objeto Custo!")},
        {"no request", 2, set("DESCRICAO_ORDEM_SERVICO", QVariant()),
         QStringLiteral("É obrigatório informar a Solicitação!")},
        {"no procedure", 2, set("SEQUENCIAL_PROCEDIMENTO_PADRAO", QVariant()),
         QStringLiteral("É obrigatório informar o Procedimento!")},
        {"deactivated equipment", 2, set("SEQUENCIAL_OBJETO_INDUSTRIA", 4),
         QStringLiteral("Equipamento desativado!")},
    };
    auto &detalhe = *list().F_Ordem_Servico_Detalhe;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        // Snapshot of the stored columns, used to prove that the refused save wrote nothing.
        const QStringList before = rows(QStringLiteral(
            "SELECT NUMERO_ORDEM_SERVICO, CODIGO_OBJETO_CUSTO, DESCRICAO_ORDEM_SERVICO, OBRA, "
            "SEQUENCIAL_OBJETO_INDUSTRIA FROM KORVA_MAN.ORDEM_SERVICO ORDER BY 1"));
        moveTo(c.number);
        bool stayedOpen = false;
        // Runs when B_Altera shows the detail window modally. It puts the query into edit if the
        // window left it browsing, applies the case's change and tries to save.
        modal.then([&](QDialog &window) {
            ASSERT_TRUE(detalhe.isVisible());
            if (orders().state() == db::DatasetState::Browse)
                orders().edit();
            c.change(orders());
            detalhe.B_Grava->click();
            // Recorded right after the refused save and before leaving, because the window must
            // still be open at this point.
            stayedOpen = window.isVisible();
            // Answers No in advance to the question asked when leaving the detail window.
            dialogs.answer({ui::mrNo});
            detalhe.Sair1->trigger();
        });
        list().B_Altera->click();
        EXPECT_TRUE(stayedOpen);
        EXPECT_TRUE(dialogs.texts().contains(c.message))
            << dialogs.texts().join(u'|').toStdString();
        EXPECT_EQ(rows(QStringLiteral(
                      "SELECT NUMERO_ORDEM_SERVICO, CODIGO_OBJETO_CUSTO, DESCRICAO_ORDEM_SERVICO, "
                      "OBRA, SEQUENCIAL_OBJETO_INDUSTRIA FROM KORVA_MAN.ORDEM_SERVICO ORDER BY 1")),
                  before);
        // Drops the edit and any cached update, so the next case starts from the stored row.
        if (orders().state() != db::DatasetState::Browse)
            orders().cancel();
        orders().cancelUpdates();
    }
}

TEST_F(ServiceOrderListTest, NewOrderTakesItsDefaultsAndADuplicateNumberAFreshOne)
{
    listEverything();
    chooseCompany(2); // the name beside the code is the stored company's, not the filter's
    db::Query &q = orders();
    const auto field = [&q](const char *name) {
        return q.fieldByName(QString::fromLatin1(name));
    };
    auto &detalhe = *list().F_Ordem_Servico_Detalhe;
    QStringList defaults;
    QStringList numbersTried;
    // Runs while B_Novo shows the detail window. The query must already be in insert state with
    // its defaults filled in.
    modal.then([&](QDialog &window) {
        ASSERT_EQ(q.state(), db::DatasetState::Insert);
        // The defaults are collected as strings and compared in one assertion after the window has
        // closed.
        for (const char *name :
             {"SEQUENCIAL_ORDEM_SERVICO", "NUMERO_ORDEM_SERVICO", "CODIGO_EMPRESA",
              "RAZAO_SOCIAL_EMPRESA", "CODIGO_PROCEDIMENTO_PADRAO",
              "SEQUENCIAL_PROCEDIMENTO_PADRAO", "DESCRICAO_PROCEDIMENTO_PADRAO",
              "CODIGO_FUNCIONARIO", "NOME_FUNCIONARIO", "USERNAME_FUNCIONARIO", "PROPRIA_TERCEIRO",
              "INTERNO_EXTERNO", "NORMAL_FIXA", "EMPRESTIMO", "PRE_ENCERRADO"})
            defaults << field(name).asString();
        // The opening date defaults to the server's current time.
        EXPECT_EQ(field("DATA_ABERTURA").asDateTime(), serverNow());

        field("DESCRICAO_ORDEM_SERVICO").setValue(QStringLiteral("TROCAR SELO MECANICO"));
        field("CODIGO_OBJETO_CUSTO").setValue(100);
        field("NUMERO_ORDEM_SERVICO").setValue(2); // taken by another order
        // "No" refuses and keeps the number; "Yes" refuses too, but key and number take a
        // fresh value, so the next save succeeds.
        dialogs.answer({ui::mrNo});
        detalhe.B_Grava->click();
        // After the No answer the number stays 2. After the Yes answer, the key and the number
        // both become 11, and the third save stores the order under 11.
        numbersTried << field("NUMERO_ORDEM_SERVICO").asString();
        dialogs.answer({ui::mrYes});
        detalhe.B_Grava->click();
        numbersTried << field("SEQUENCIAL_ORDEM_SERVICO").asString()
                     << field("NUMERO_ORDEM_SERVICO").asString();
        detalhe.B_Grava->click();
        // Closes the window only when the final save did not already close it.
        if (window.isVisible())
            detalhe.Sair1->trigger();
    });
    list().B_Novo->click();

    EXPECT_EQ(defaults,
              QStringList({"10", "10", "1", "Fundição Vale Verde S.A.", "0", "1", "PADRAO GERAL",
                           "10", "ANA PAULA SOUZA", "DEMO", "P", "I", "N", "0", "0"}));
    EXPECT_EQ(numbersTried, QStringList({"2", "11", "11"}));
    // The duplicate question is asked once for each of the two refused saves.
    EXPECT_EQ(dialogs.texts().count(QStringLiteral("Esse Número Ordem Serviço já existe!\n"
                                                   "Deseja gerar novo número?")),
              2);
    // Exactly one row carries number 11, with company 1, not pre-closed, and the description typed
    // in the callback.
    EXPECT_EQ(rows(QStringLiteral("SELECT SEQUENCIAL_ORDEM_SERVICO, CODIGO_EMPRESA, "
                                  "PRE_ENCERRADO, DESCRICAO_ORDEM_SERVICO FROM "
                                  "KORVA_MAN.ORDEM_SERVICO WHERE NUMERO_ORDEM_SERVICO = 11")),
              QStringList({"11|1|0|TROCAR SELO MECANICO"}));

    // A stored order may not take another's number either; its own number is no conflict.
    dialogs.clear();
    moveTo(4);
    q.edit();
    field("OBRA").setValue(QStringLiteral("OB-7"));
    // Saving order 4 under its own number raises no question.
    store();
    EXPECT_TRUE(dialogs.texts().isEmpty());
    q.edit();
    // Taking order 1's number raises the duplicate question. The No answer makes post throw
    // ui::Abort and leaves the row in edit, which cancel then undoes.
    field("NUMERO_ORDEM_SERVICO").setValue(1);
    dialogs.answer({ui::mrNo});
    EXPECT_THROW(q.post(), ui::Abort);
    EXPECT_EQ(dialogs.texts().size(), 1);
    q.cancel();
    // The key is unchanged, and OBRA keeps the value from the earlier successful save.
    EXPECT_EQ(stored(4, QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).toInt(), 4);
    EXPECT_EQ(stored(4, QStringLiteral("OBRA")).toString(), QStringLiteral("OB-7"));
}

TEST_F(ServiceOrderListTest, SaveOfAnOrderClosedSinceItWasReadStoresNothing)
{
    // Each change closes or pre-closes order 2 in the database after the list has read it as open.
    const char *changes[] = {
        "UPDATE KORVA_MAN.ORDEM_SERVICO SET DATA_ENCERRAMENTO = SYSDATE WHERE "
        "NUMERO_ORDEM_SERVICO = 2",
        "UPDATE KORVA_MAN.ORDEM_SERVICO SET PRE_ENCERRADO = '1' WHERE NUMERO_ORDEM_SERVICO = 2",
    };
    for (const char *change : changes) {
        SCOPED_TRACE(change);
        list().B_Filtro->click();
        moveTo(2);
        // The change is made after the row has been read, so the query still holds the open order.
        execute(QString::fromLatin1(change));
        orders().edit();
        orders().fieldByName(QStringLiteral("OBRA")).setValue(QStringLiteral("STALE"));
        // The post succeeds locally. The stale row is only detected when applyUpdates writes it.
        orders().post();
        try {
            orders().applyUpdates();
            // Reaching this line means applyUpdates returned normally, so the write was not
            // refused.
            ADD_FAILURE() << "the stale row was written";
        } catch (const std::exception &error) {
            EXPECT_EQ(ui::errorText(error),
                      QStringLiteral("O registro foi alterado ou excluído por outro usuário desde "
                                     "que foi lido. Releia os dados."));
        }
        // Discards the refused update, so the query holds no pending change for the next
        // iteration.
        orders().cancelUpdates();
        EXPECT_TRUE(stored(2, QStringLiteral("OBRA")).isNull());
        // Reopens order 2 so that the next change starts from the same state.
        execute(QStringLiteral("UPDATE KORVA_MAN.ORDEM_SERVICO SET DATA_ENCERRAMENTO = NULL, "
                               "PRE_ENCERRADO = '0' WHERE NUMERO_ORDEM_SERVICO = 2"));
    }
}

TEST_F(ServiceOrderListTest, TicksStayInTheListAndASaveWritesOnlyItsOwnOrder)
{
    listEverything();
    const QList<int> ticked{1, 4, 7};
    QAbstractItemModel &model = *list().grdTableOrdemServico->model();
    // The "..." column holds each row's tick, set through the check-state role as a click would.
    const int flag = modelColumn(QStringLiteral("..."));
    ASSERT_GE(flag, 0);
    for (int number : ticked) {
        const QModelIndex index = model.index(numbers().indexOf(number), flag);
        ASSERT_TRUE(model.setData(index, Qt::Checked, Qt::CheckStateRole)) << number;
    }
    // Meanwhile another user changes one ticked order and closes another.
    execute(QStringLiteral("UPDATE KORVA_MAN.ORDEM_SERVICO SET OBRA = 'OUTRO' "
                           "WHERE NUMERO_ORDEM_SERVICO = 1"));
    execute(QStringLiteral("UPDATE KORVA_MAN.ORDEM_SERVICO SET DATA_ENCERRAMENTO = SYSDATE "
                           "WHERE NUMERO_ORDEM_SERVICO = 4"));

    // From here, error messages go into errors rather than to a window, so the test can check that
    // there are none.
    captureErrors();
    // Records every statement run on the host connection from this point on.
    test::StatementLog log(host.connectionName());
    moveTo(2);
    auto &detalhe = *list().F_Ordem_Servico_Detalhe;
    // Edits order 2 in the detail window. A successful save must close the window.
    modal.then([&](QDialog &window) {
        orders().fieldByName(QStringLiteral("OBRA")).setValue(QStringLiteral("OB-2"));
        detalhe.B_Grava->click();
        EXPECT_FALSE(window.isVisible());
    });
    list().B_Altera->click();

    // Only UPDATE statements are kept. Exactly one means the ticks on orders 1, 4 and 7 did not
    // add their rows to the write, so order 1's outside change survives and the closed order 4
    // raises no conflict.
    QStringList updates;
    for (const QString &statement : log.statements()) {
        if (statement.trimmed().startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive))
            updates << statement;
    }
    EXPECT_EQ(updates.size(), 1) << updates.join(u'\n').toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(stored(2, QStringLiteral("OBRA")).toString(), QStringLiteral("OB-2"));
    EXPECT_EQ(stored(1, QStringLiteral("OBRA")).toString(), QStringLiteral("OUTRO"));
    EXPECT_FALSE(orders().updatesPending());
    // After the save, every listed order keeps its tick exactly as the user left it.
    for (int number : numbers()) {
        EXPECT_EQ(cell(number, QStringLiteral("..."), Qt::CheckStateRole).toInt(),
                  ticked.contains(number) ? Qt::Checked : Qt::Unchecked)
            << "order " << number;
    }
}

TEST_F(ServiceOrderListTest, SaveKeepsLongTextsItDidNotChange)
{
    // 303 characters, longer than the 255 the query holds for OBSERVACAO, as the next check shows.
    const QString longText = QString(300, u'A') + QStringLiteral("FIM");
    execute(QStringLiteral("UPDATE KORVA_MAN.ORDEM_SERVICO SET DESCRICAO_ORDEM_SERVICO = '%1', "
                           "OBSERVACAO = '%1' WHERE NUMERO_ORDEM_SERVICO = 2")
                .arg(longText));
    list();
    moveTo(2);
    EXPECT_EQ(orders().fieldByName(QStringLiteral("OBSERVACAO")).asString().size(), 255);
    orders().edit();
    orders().fieldByName(QStringLiteral("OBRA")).setValue(QStringLiteral("OB-1"));
    // Saving another field must not write the cut-down text back. Both stored texts keep all 303
    // characters.
    store();
    EXPECT_EQ(stored(2, QStringLiteral("DESCRICAO_ORDEM_SERVICO")).toString(), longText);
    EXPECT_EQ(stored(2, QStringLiteral("OBSERVACAO")).toString(), longText);

    // Once OBSERVACAO itself changes, the new value is written, while the untouched description
    // still keeps its full length.
    orders().edit();
    orders().fieldByName(QStringLiteral("OBSERVACAO")).setValue(QStringLiteral("CURTA"));
    store();
    EXPECT_EQ(stored(2, QStringLiteral("OBSERVACAO")).toString(), QStringLiteral("CURTA"));
    EXPECT_EQ(stored(2, QStringLiteral("DESCRICAO_ORDEM_SERVICO")).toString(), longText);
}

TEST_F(ServiceOrderListTest, StopTimesAreConvertedOnlyFromAValidText)
{
    // 0.25 of a day, that is 6 hours, as the partial stop before the cases run.
    execute(QStringLiteral("UPDATE KORVA_MAN.ORDEM_SERVICO SET HORARIO_PARADA_PARCIAL = 0.25 "
                           "WHERE NUMERO_ORDEM_SERVICO = 2"));
    list();
    struct Case
    {
        const char *total;
        const char *parcial;
        QVariant storedTotal;
        double storedParcial;
    };
    // The cases run in order on the same order 2, so each starts from what the previous one
    // stored. In the last case, "02:30" becomes 2.5/24 and "01:00" becomes 1/24; "99" has no
    // separator, so the second case leaves the partial stop unchanged.
    const Case cases[] = {
        {"", "", QVariant(), 0.25},        // empty leaves both as stored (null stays null)
        {"ab:cd", "99", QVariant(), 0.25}, // not a time: unchanged
        {"02:30", "01:00", 2.5 / 24, 1.0 / 24},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.total) + " / " + c.parcial);
        moveTo(2);
        orders().edit();
        orders()
            .fieldByName(QStringLiteral("DESC_HORARIO_PARADA_TOTAL"))
            .setValue(QString::fromLatin1(c.total));
        orders()
            .fieldByName(QStringLiteral("DESC_HORARIO_PARADA_PARCIAL"))
            .setValue(QString::fromLatin1(c.parcial));
        store();
        const QVariant total = stored(2, QStringLiteral("HORARIO_PARADA_TOTAL"));
        EXPECT_EQ(total.isNull(), c.storedTotal.isNull());
        if (!c.storedTotal.isNull()) {
            EXPECT_NEAR(total.toDouble(), c.storedTotal.toDouble(), 1e-9);
        }
        EXPECT_NEAR(stored(2, QStringLiteral("HORARIO_PARADA_PARCIAL")).toDouble(), c.storedParcial,
                    1e-9);
    }
}

TEST_F(ServiceOrderListTest, DeleteRefusesClosedAndPreventiveOrders)
{
    listEverything();
    // Order 3 is closed and order 6 is preventive. The messages are matched exactly, trailing
    // space included.
    const std::pair<int, QString> refused[] = {
        {3, QStringLiteral("Ordem de Serviço Encerrada!")},
        {6, QStringLiteral("Ordem de Serviço de Preventiva! ")},
    };
    for (const auto &[number, message] : refused) {
        SCOPED_TRACE(number);
        dialogs.clear();
        moveTo(number);
        // The confirmation dialog is still answered; only the stored row count shows whether the
        // delete went through.
        list().B_Exclui->click(); // the confirmation is answered Yes
        EXPECT_TRUE(dialogs.texts().contains(message)) << dialogs.texts().join(u'|').toStdString();
        EXPECT_EQ(stored(number, QStringLiteral("COUNT(*)")).toInt(), 1);
    }
    EXPECT_TRUE(numbers().contains(3));
    EXPECT_TRUE(numbers().contains(6));

    // An order of neither kind is deleted from the table and disappears from the list.
    moveTo(7);
    list().B_Exclui->click();
    EXPECT_EQ(stored(7, QStringLiteral("COUNT(*)")).toInt(), 0);
    EXPECT_FALSE(numbers().contains(7));
}

TEST_F(ServiceOrderListTest, AutoRefreshWaitsWhileAnotherModuleWindowIsOpen)
{
    TF_Ordem_Servico &form = list();
    form.cbEncerradas->setChecked(true);
    // Tempo is in seconds: 1 gives a 1000 ms timer interval.
    form.Tempo->setValue(1);
    form.cbAtualiza->click(); // runs Localizar at once
    ASSERT_TRUE(form.Timer1->isActive());
    EXPECT_EQ(form.Timer1->interval(), 1000);
    // New, open and now closed orders of the default company 1. Order 5 is pre-closed and the
    // pre-closed box is not ticked.
    EXPECT_EQ(numbers(), QList<int>({1, 2, 3, 6, 8}));

    // Printing replaces the situations under the same key; a refresh stores them again.
    execute(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1"));
    // Making order 1 fixed, a situation not ticked, means the next refresh that actually runs
    // drops it from the list.
    execute(QStringLiteral("UPDATE KORVA_MAN.ORDEM_SERVICO SET NORMAL_FIXA = 'F' "
                           "WHERE NUMERO_ORDEM_SERVICO = 1"));

    QList<int> whileOpen;
    // While the other window is modal, waits 1.6 s, longer than one timer interval, and then reads
    // the list. An unchanged list shows the timer did not search while the other module window was
    // open.
    modal.then([&](QDialog &) {
        waitUntil([] { return false; }, 1600);
        whileOpen = numbers();
    });
    // A second form parented to the list, shown modally to stand as another open module window.
    framework::TF_Single_Form other(&form);
    other.setObjectName(QStringLiteral("F_Outra"));
    other.ShowModal();
    EXPECT_EQ(whileOpen, QList<int>({1, 2, 3, 6, 8}));

    // Back on the list: order 1 is standing now and no longer listed.
    form.activateWindow();
    // Waits up to 3 s for a refresh after the list is active again. The assertion below reports a
    // timeout.
    waitUntil([&] { return !numbers().contains(1); }, 3000);
    EXPECT_EQ(numbers(), QList<int>({2, 3, 6, 8}));

    // A second click switches automatic refresh off and stops the timer.
    form.cbAtualiza->click();
    EXPECT_FALSE(form.Timer1->isActive());
}

// ---- list actions ------------------------------------------------------------------------

// The numbers of the ticked orders, in the list's order.
QList<int> tickedNumbers(db::Query &q)
{
    // Reads FLAG from every query row, hidden or not, and treats 1 as ticked. Numbers are rounded
    // as in numbers().
    QList<int> ticked;
    const int flag = q.fieldIndex(QStringLiteral("FLAG"));
    const int number = q.fieldIndex(QStringLiteral("NUMERO_ORDEM_SERVICO"));
    for (int row = 0; row < q.recordCount(); ++row) {
        if (q.value(row, flag).toInt() == 1)
            ticked << int(std::lround(q.value(row, number).toDouble()));
    }
    return ticked;
}

TEST_F(ServiceOrderListTest, TickButtonsWalkOnlyTheRowsTheGridShowsAndStoreNothing)
{
    listEverything();
    ui::DBGrid &grid = *list().grdTableOrdemServico;
    const int situation = orders().fieldIndex(QStringLiteral("SITUACAO"));
    // The user narrows the grid to the new orders: 1, 7 and 8.
    grid.setRowFilter([&](int row) {
        return orders().value(row, situation).toString() == QLatin1String("N");
    });
    moveTo(6);
    test::StatementLog log(host.connectionName());

    list().btnMarcarTodos->click();
    EXPECT_EQ(tickedNumbers(orders()), QList<int>({1, 7, 8}));
    EXPECT_EQ(orders().recNo(), 0) << "the walk ends on the first row";
    EXPECT_EQ(grid.currentIndex().row(), 0);

    list().btnDesmarcarTodos->click();
    EXPECT_EQ(tickedNumbers(orders()), QList<int>());

    // Without the filter, every row; order 2 ticked by hand is the one left unticked.
    grid.clearRowFilter();
    // Without the filter, rows are in number order, so row 1 is order 2. Ticking it by hand before
    // inverting leaves it as the only unticked order.
    orders().moveTo(1);
    orders().edit();
    orders().fieldByName(QStringLiteral("FLAG")).setAsInteger(1);
    orders().post();
    list().btnInverterTodos->click();
    EXPECT_EQ(tickedNumbers(orders()), QList<int>({1, 3, 4, 5, 6, 7, 8}));

    // Ticks live only in the query: nothing is pending and no UPDATE was sent.
    EXPECT_FALSE(orders().updatesPending());
    for (const QString &statement : log.statements())
        EXPECT_FALSE(statement.contains(QLatin1String("UPDATE"), Qt::CaseInsensitive))
            << statement.toStdString();
}

TEST_F(ServiceOrderListTest, TotalsChartCountsTheShownOrdersPerSituation)
{
    tick(QStringLiteral("NA"));
    chooseCompany(1);
    list().B_Filtro->click();
    // Company 1's new orders are 1 and 8 and its open ones 2 and 6, so each bar below counts 2.
    ASSERT_EQ(numbers(), QList<int>({1, 2, 6, 8}));

    struct Bar
    {
        QString label;
        double count;
    };
    // Registers a callback for the modal chart window, opens it through B_Grafico and returns the
    // bars read before the window closed.
    const auto showChart = [&] {
        std::vector<Bar> bars;
        modal.then([&](QDialog &window) {
            auto &chart = dynamic_cast<service_orders::TF_Grafico_Totais_OS &>(window);
            EXPECT_EQ(chart.windowTitle(), QStringLiteral("Gráfico Ordens de Serviço"));
            const QList<QBarSet *> sets = chart.Series1->barSets();
            const qsizetype n = sets.size();
            for (qsizetype i = 0; i < n; ++i) {
                // Each bar stands alone in its own position, the first one on top.
                const qsizetype position = n - 1 - i;
                for (qsizetype j = 0; j < sets[i]->count(); ++j) {
                    if (j != position) {
                        EXPECT_EQ(sets[i]->at(j), 0.0);
                    }
                }
                bars.push_back({sets[i]->label(), sets[i]->at(position)});
            }
            // The screenshot is taken only on the first, unfiltered call, the only one whose first
            // bar counts 2.
            if (n == 2 && bars.front().count == 2.0) {
                QTest::qWait(100); // the chart lays its axes out on the event loop
                test::saveWindowShot(window, QStringLiteral("grafico_totais_os"));
            }
            chart.B_Sair->click();
        });
        list().B_Grafico->click();
        return bars;
    };

    // New orders on top, then the open ones.
    std::vector<Bar> bars = showChart();
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].label, QStringLiteral("2 - NOVAS - "));
    EXPECT_EQ(bars[0].count, 2.0);
    EXPECT_EQ(bars[1].label, QStringLiteral("2 - ABERTAS - "));
    EXPECT_EQ(bars[1].count, 2.0);

    // Only what the grid shows counts.
    const int number = orders().fieldIndex(QStringLiteral("NUMERO_ORDEM_SERVICO"));
    // Hiding order 8, a new order, drops the first bar's count to 1 while the open orders stay at
    // 2.
    list().grdTableOrdemServico->setRowFilter(
        [&](int row) { return orders().value(row, number).toInt() != 8; });
    bars = showChart();
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].label, QStringLiteral("1 - NOVAS - "));
    EXPECT_EQ(bars[1].label, QStringLiteral("2 - ABERTAS - "));

    // With every row hidden, the chart has no bar sets.
    list().grdTableOrdemServico->setRowFilter([](int) { return false; });
    EXPECT_TRUE(showChart().empty()) << "an empty list gives a chart without bars";
}

TEST_F(ServiceOrderListTest, ExportWritesTheTickedRowsWithTypedCellsAndGivesTheGridBack)
{
    listEverything();
    // Ticks 5 first and then 2. The export below still writes them in list order, with 2 before 5.
    for (const int number : {5, 2}) {
        moveTo(number);
        orders().edit();
        orders().fieldByName(QStringLiteral("FLAG")).setAsInteger(1);
        orders().post();
    }
    ui::DBGrid &grid = *list().grdTableOrdemServico;
    captureErrors();
    for (const QString &name : {QStringLiteral("ordens.xls"), QStringLiteral("ordens.xlsx")}) {
        SCOPED_TRACE(name.toStdString());
        test::TempDir out;
        dialogs.clear();
        // Answers the save-file dialog with a path inside the temporary directory.
        dialogs.answerFile(out.file(name));
        list().btnExportaExcel->click();
        EXPECT_EQ(dialogs.texts(), QStringList({QStringLiteral("Exportação do grid concluída.")}));
        // The export shows only the ticked rows while it runs. Afterwards every query row is shown
        // again.
        EXPECT_TRUE(grid.shownRows().size() == std::size_t(orders().recordCount()))
            << "the ticked-rows filter is removed";

        const test::SheetContents sheet = test::readSheet(out.file(name));
        std::vector<test::SheetCell> firstColumns;
        for (const test::SheetCell &cell : sheet.cells) {
            if (cell.column >= 1 && cell.column <= 3)
                firstColumns.push_back(cell);
        }
        const auto cell = [](int row, int column, const char *type, const char *value) {
            return test::SheetCell{row, column, QString::fromLatin1(type),
                                   QString::fromUtf8(value)};
        };
        // Row 0 holds the headers, then one row per ticked order. Numbers are written as text so
        // the leading zeros stay, and the opening date is written as a date cell.
        EXPECT_EQ(firstColumns,
                  std::vector<test::SheetCell>({
                      cell(0, 1, "text", "Ordem Serviço"),
                      cell(0, 2, "text", "Descrição Ordem Serviço"),
                      cell(0, 3, "text", "Data Abertura"),
                      cell(1, 1, "text", "00000000002"),
                      cell(1, 2, "text", "VAZAMENTO NA GAXETA"),
                      cell(1, 3, "date", "2026-03-05T09:15:00"),
                      cell(2, 1, "text", "00000000005"),
                      cell(2, 2, "text", "TROCA DE CORREIA"),
                      cell(2, 3, "date", "2026-03-01T13:00:00"),
                  }));
    }

    // A refused export gives the grid back too, the user's own filter included.
    const int number = orders().fieldIndex(QStringLiteral("NUMERO_ORDEM_SERVICO"));
    // The user's own filter hides order 3 before an export that will be refused.
    grid.setRowFilter([&](int row) { return orders().value(row, number).toInt() != 3; });
    test::TempDir out;
    dialogs.answerFile(out.file(QStringLiteral("ordens.csv")));
    list().btnExportaExcel->click();
    // A .csv name is refused with this error. The grid keeps the user's filter, hiding one row,
    // and no file is written.
    EXPECT_EQ(errors, QStringList({QStringLiteral("Extensão de arquivo não suportada!")}));
    EXPECT_EQ(grid.shownRows().size(), std::size_t(orders().recordCount() - 1));
    EXPECT_TRUE(QDir(out.file({})).isEmpty());
}

TEST_F(ServiceOrderListTest, PreClosingRefusalsStoreNothing)
{
    const QString transfer = QStringLiteral("Deseja fazer transferência de equipamento?");
    struct Case
    {
        const char *name;
        const char *setUp; // run before the list is read
        int number;
        std::vector<int> answers;
        QStringList messages;
    };
    // "not confirmed" answers No to the transfer question and to the pre-close question. An
    // already pre-closed order is asked whether to cancel instead.
    const Case cases[] = {
        {"preventive order", nullptr, 6, {}, {QStringLiteral("Ordem de Serviço de Preventiva! ")}},
        {"no maintenance type",
         "UPDATE KORVA_MAN.ORDEM_SERVICO SET SEQUENCIAL_TIPO_MANUTENCAO = NULL "
         "WHERE NUMERO_ORDEM_SERVICO = 2",
         2,
         {},
         {QStringLiteral("Ordem de Serviço não possui Tipo de Manutenção! ")}},
        {"no update right", "BEGIN KORVA.PKG_KORVA.SET_DIREITOS(0, 1, 0); END;", 2, {},
         {QStringLiteral("Você não tem permissão para alterar registros.")}},
        {"not confirmed", nullptr, 2, {ui::mrNo, ui::mrNo},
         {transfer, QStringLiteral("Pré-Encerrar Ordem Serviço? ")}},
        {"cancel not confirmed", nullptr, 5, {ui::mrNo, ui::mrNo},
         {transfer, QStringLiteral("Ordem Serviço pré-encerrada!\n\rDeseja cancelar o "
                                   "pré-encerramento?")}},
    };
    // Snapshot of every order's closing columns, used to prove that each refusal stored nothing.
    const QString everyOrder = QStringLiteral(
        "SELECT NUMERO_ORDEM_SERVICO, PRE_ENCERRADO, USUARIO_PRE_ENCERRA, "
        "DATA_PRE_ENCERRAMENTO, DATA_ENCERRAMENTO FROM KORVA_MAN.ORDEM_SERVICO "
        "ORDER BY NUMERO_ORDEM_SERVICO");
    captureErrors();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setUp)
            execute(QString::fromLatin1(c.setUp));
        listEverything();
        moveTo(c.number);
        const QStringList before = rows(everyOrder);
        dialogs.clear();
        for (const int answer : c.answers)
            dialogs.answer({answer});
        // Calls the slot directly rather than clicking, since the button is disabled without the
        // update right, as the end of this test asserts.
        list().b_PreEncerrarClick();
        EXPECT_EQ(dialogs.texts(), c.messages);
        EXPECT_EQ(rows(everyOrder), before);
        EXPECT_FALSE(orders().updatesPending());
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        // Undoes the rights change of the no-update-right case and restores the maintenance type
        // after every case, so each case starts alike.
        execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_DIREITOS(0, 0, 0); END;"));
        execute(QStringLiteral("UPDATE KORVA_MAN.ORDEM_SERVICO SET SEQUENCIAL_TIPO_MANUTENCAO = 1"));
    }

    // Without the update right the button is off, as B_Altera is.
    execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_DIREITOS(0, 1, 0); END;"));
    // The form is closed and list_ cleared, so list() opens a fresh form under the changed rights.
    list().close();
    list_ = nullptr;
    listEverything();
    moveTo(2);
    EXPECT_FALSE(list().b_PreEncerrar->isEnabled());
    EXPECT_FALSE(list().b_Encerrar->isEnabled());
}

TEST_F(ServiceOrderListTest, PreClosingWithAnExchangeAsksNoSecondQuestion)
{
    // Order 2 works on the motor MTR-101 (in the pump BMB-101); a spare motor replaces it.
    execute(QStringLiteral("UPDATE KORVA_MAN.ORDEM_SERVICO SET SEQUENCIAL_OBJETO_INDUSTRIA = 3 "
                           "WHERE NUMERO_ORDEM_SERVICO = 2"));
    // Adds a spare motor with code 1012 in company 1 under cost object 100, to take order 2's
    // equipment's place.
    execute(QStringLiteral(
        "INSERT INTO KORVA_MAN.OBJETO_INDUSTRIA (SEQUENCIAL_OBJETO_INDUSTRIA, CODIGO_CTE, "
        "NUMERO_TAG, DESCRICAO, ESTADO, CODIGO_OBJETO_CUSTO, CODIGO_EMPRESA) VALUES "
        "(KORVA_MAN.SQ_OBJETO_INDUSTRIA.NEXTVAL, '1012', 'MTR-102', 'MOTOR RESERVA 102', 'A', "
        "100, 1)"));
    listEverything();
    moveTo(2);

    // Fills the transfer window by typing and leaving each field, as a user would, so each field's
    // exit handling runs before SpeedButton1 confirms.
    modal.then([&](QDialog &window) {
        activate(window);
        auto &transfer = dynamic_cast<service_orders::TF_Transferencia_Objeto_Custo &>(window);
        EXPECT_EQ(transfer.xSequencial_Ordem_Servico, 2.0);
        transfer.ed_Atual_Objeto_Custo_Novo->setFocus();
        typeInto(transfer.ed_Atual_Objeto_Custo_Novo, QStringLiteral("100"));
        leaveTo(transfer.ed_Novo_Equipamento_Novo);
        typeInto(transfer.ed_Novo_Equipamento_Novo, QStringLiteral("1012"));
        leaveTo(transfer.ed_Atual_Objeto_Custo_Novo);
        transfer.SpeedButton1->click();
    });
    // Yes to the transfer question and Yes to the transfer confirmation. The text check below
    // proves no pre-close question follows.
    dialogs.answer({ui::mrYes, ui::mrYes});
    list().b_PreEncerrar->click();

    EXPECT_EQ(dialogs.texts(),
              QStringList({QStringLiteral("Deseja fazer transferência de equipamento?"),
                           QStringLiteral("Confirma Transferência do Equipamento?")}));
    // The spare took the motor's place in the pump and its cost object; the motor is loose.
    EXPECT_EQ(rows(QStringLiteral("SELECT CODIGO_CTE, SEQUENCIAL_OBJETO_PAI, CODIGO_OBJETO_CUSTO "
                                  "FROM KORVA_MAN.OBJETO_INDUSTRIA WHERE CODIGO_CTE IN "
                                  "('1011', '1012') ORDER BY CODIGO_CTE")),
              QStringList({QStringLiteral("1011||100"), QStringLiteral("1012|2|200")}));
    EXPECT_EQ(value(QStringLiteral("SELECT PRE_ENCERRADO FROM KORVA_MAN.ORDEM_SERVICO "
                                   "WHERE NUMERO_ORDEM_SERVICO = 2"))
                  .toString(),
              QStringLiteral("1"));
    // The list's own row shows the pre-closed situation without a new search.
    EXPECT_EQ(text(orders(), "SITUACAO"), QStringLiteral("P"));
}

} // namespace
} // namespace korva::test
