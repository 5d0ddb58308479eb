// The pending-requests window on each backend: which requests of a material it lists by the
// write-off setting, company and stockroom, the quantities and their total as shown, and
// that the record's pending figure (QUANTIDADE_SOLICITACAO) is that same total.
#include "platform/db/DayCount.h"
#include "platform/db/Query.h"
#include "platform/db/ValueText.h"
#include "platform/ui/Controls.h"
#include "purchasing/TF_SolicitacoesPendentes.h"
#include "RequisitionFixture.h"
#include "WindowShot.h"

#include <QLocale>
#include <QToolBar>

namespace korva::test {
namespace {

using purchasing::TF_SolicitacoesPendentes;

// Builds a 2026 date-time at the given hour, midnight by default; day(3, 10, 16) is 2026-03-10
// 16:00, the base moment that both the grid refresh and the pending figure receive.
QDateTime day(int month, int d, int hour = 0)
{
    return QDateTime(QDate(2026, month, d), QTime(hour, 0));
}

class PendingRequestsFixture : public RequisitionFixture
{
protected:
    // Defaults to the SQLite backend for TEST_F; the parameterized suite passes its own backend.
    explicit PendingRequestsFixture(BackendKind kind = BackendKind::Sqlite)
        : RequisitionFixture(kind)
    {}

    void SetUp() override
    {
        RequisitionFixture::SetUp();
        // Errors gathered from here on are asserted empty at the end of the listing test.
        captureErrors();
        // Requests of ROLAMENTO 6205 (7001); the base day is 2026-03-10 and 2026/7 is the
        // request being entered.
        struct Request
        {
            int numero, empresa, almoxarifado;
            QDateTime data;
            double quantidade;
            const char *aprovado;
            // These stay empty QVariants unless a row sets them, so most requests have no process,
            // write-off date or purchase item.
            QVariant processo = {}, baixa = {}, itemCompra = {};
        };
        const Request requests[] = {
            {1, 1, 1, day(3, 2, 9), 10, "S"},
            {2, 1, 2, day(3, 3), 5.5, "P"},
            {3, 1, 1, day(3, 4), 7, "N"},                         // not approved
            {4, 1, 1, day(3, 5), 3, "S", {}, {}, 99},             // has a purchase item
            {5, 1, 1, day(3, 6), 8, "S", 70, day(3, 8, 15)},      // bought and written off
            {6, 2, 3, day(3, 6), 6, "S"},                         // company 2
            {7, 1, 1, day(3, 10, 11), 2, "P"},                    // being entered
            {8, 1, 1, day(3, 11), 4, "S"},                        // after the base day
            {9, 1, 2, day(3, 7), 1, "S", {}, day(3, 11)},         // written off after it
        };
        // Purchase order 2026/70, which request 5 points at as its process, is inserted before the
        // requests.
        execute(QStringLiteral("INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, "
                               "NUMERO_ORDEM_COMPRA, CODIGO_EMPRESA, DATA) "
                               "VALUES (2026, 70, 1, TO_DATE('2026-03-07', 'YYYY-MM-DD'))"));
        for (const Request &r : requests) {
            // Every request is material 7001, type 1, year 2026. The process year is bound as 2026
            // only when a process number is given, so a request has both or neither.
            host.hostDatabase().execute(
                QStringLiteral(
                    "INSERT INTO KORVA_MAT.SOLICITACAO_COMPRA (ANO_SOLICITACAO, "
                    "NUMERO_SOLICITACAO, DATA, TIPO, CODIGO_EMPRESA, CODIGO_MATERIAL, QUANTIDADE, "
                    "CODIGO_ALMOXARIFADO, APROVADO, ANO_PROCESSO, NUMERO_PROCESSO, DATA_BAIXA, "
                    "ID_ITEM_COMPRA) VALUES (2026, :numero, :data, 1, :empresa, 7001, "
                    ":quantidade, :almoxarifado, :aprovado, :ano_processo, :processo, :baixa, "
                    ":item)"),
                {{QStringLiteral("numero"), r.numero},
                 {QStringLiteral("data"), r.data},
                 {QStringLiteral("empresa"), r.empresa},
                 {QStringLiteral("quantidade"), r.quantidade},
                 {QStringLiteral("almoxarifado"), r.almoxarifado},
                 {QStringLiteral("aprovado"), QString::fromLatin1(r.aprovado)},
                 {QStringLiteral("ano_processo"), r.processo.isNull() ? QVariant() : 2026},
                 {QStringLiteral("processo"), r.processo},
                 {QStringLiteral("baixa"), r.baixa},
                 {QStringLiteral("item"), r.itemCompra}});
        }
    }

    // Changes the write-off setting on every configuration row; the listing test uses 0 and 1 and
    // sets it before each refresh.
    void setWriteOff(int value)
    {
        execute(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET UTILIZA_BAIXA_SOLICIT_COMPRA = %1")
                    .arg(value));
    }

    // The rows as shown: "company|date|year|number|quantity".
    static QStringList shown(TF_SolicitacoesPendentes &w)
    {
        // Reads each cell's display text through the grid's model, so rows compare exactly as
        // formatted on screen, decimal point included.
        QStringList rows;
        ui::GridTableView &grid = *w.cxGrid1;
        for (int row = 0; row < grid.model()->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < grid.columnCount(); ++column)
                cells << grid.model()->index(row, column).data().toString();
            rows << cells.join(u'|');
        }
        return rows;
    }

    // The record form's pending figure for the same arguments.
    double pendingFigure(int empresa, int almoxarifado)
    {
        // Uses the same material, base moment (2026-03-10 16:00) and excluded request 2026/7 as
        // the grid refresh; the function takes the stockroom before the company.
        return value(QStringLiteral("SELECT KORVA_MAT.PKG_SOLICITACAO_COMPRA."
                                    "QUANTIDADE_SOLICITACAO(7001, :almoxarifado, :empresa, "
                                    ":data, 2026, 7) V FROM DUAL"),
                     {{QStringLiteral("almoxarifado"), almoxarifado},
                      {QStringLiteral("empresa"), empresa},
                      {QStringLiteral("data"), day(3, 10, 16)}})
            .toDouble();
    }
};

class PendingRequestsTest : public PendingRequestsFixture,
                            public ::testing::WithParamInterface<BackendKind>
{
protected:
    // Each instance runs on the backend given by the suite's parameter.
    PendingRequestsTest()
        : PendingRequestsFixture(GetParam())
    {}
};

// Runs once per backend from allBackends(), each run named by BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, PendingRequestsTest, ::testing::ValuesIn(allBackends()),
                         BackendName());

TEST_P(PendingRequestsTest, ListsTheOtherPendingRequestsWithTheirTotal)
{
    // Expected quantities use the default locale's decimal point, so they match the grid in
    // whatever locale runs; with a comma point, amount("5", "50") gives "5,50".
    const QString dp = QLocale().decimalPoint();
    auto amount = [&](const char *whole, const char *cents) {
        return QString::fromLatin1(whole) + dp + QString::fromLatin1(cents);
    };
    // The year column is always 2026 here; the date goes through db::dateText so it matches the
    // grid's own date text.
    auto row = [&](int company, const QDateTime &date, int number, const QString &quantity) {
        return QStringLiteral("%1|%2|2026|%3|%4")
            .arg(company)
            .arg(db::dateText(date))
            .arg(number)
            .arg(quantity);
    };
    struct Case
    {
        int writeOff, empresa, almoxarifado;
        QStringList rows;
        QString footer;
    };
    // Totals traced: the first case lists requests 1, 2 and 9, 10 + 5.5 + 1 = 16.5; the third adds
    // request 6 of company 2 for 22.5; the last adds 5 at 0 and 7 at 2 for 18.5. Each footer has a
    // leading space before the whole part.
    const Case cases[] = {
        // Without write-offs: neither the request being entered (7) nor the bought one (5).
        {0, 1, 0,
         {row(1, day(3, 2, 9), 1, amount("10", "00")), row(1, day(3, 3), 2, amount("5", "50")),
          row(1, day(3, 7), 9, amount("1", "00"))},
         amount(" 16", "50")},
        // One stockroom.
        {0, 1, 1, {row(1, day(3, 2, 9), 1, amount("10", "00"))}, amount(" 10", "00")},
        // Stockroom 0 of any company: every stockroom of both.
        {0, 0, 0,
         {row(1, day(3, 2, 9), 1, amount("10", "00")), row(1, day(3, 3), 2, amount("5", "50")),
          row(1, day(3, 7), 9, amount("1", "00")), row(2, day(3, 6), 6, amount("6", "00"))},
         amount(" 22", "50")},
        // With write-offs: the request written off on the 8th shows 0, the one written off
        // after the base day its whole quantity; the request being entered is listed.
        {1, 1, 0,
         {row(1, day(3, 2, 9), 1, amount("10", "00")), row(1, day(3, 3), 2, amount("5", "50")),
          row(1, day(3, 6), 5, amount("0", "00")), row(1, day(3, 7), 9, amount("1", "00")),
          row(1, day(3, 10, 11), 7, amount("2", "00"))},
         amount(" 18", "50")},
    };

    // One window serves every case; each atualiza_Grid call refills the same grid.
    TF_SolicitacoesPendentes w;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "write-off " << c.writeOff << ", company "
                                        << c.empresa << ", stockroom " << c.almoxarifado);
        // The setting is changed before the refresh so each case's grid reflects it.
        setWriteOff(c.writeOff);
        // The base date is passed with its time of day, as the record's request date.
        w.atualiza_Grid(7001, c.empresa, c.almoxarifado, db::toDayCount(day(3, 10, 16)), 2026, 7);
        EXPECT_EQ(shown(w), c.rows);
        EXPECT_EQ(w.footerText(), c.footer);
        // Column 4 is the quantity column ("Quantidade" in the captions), and its summary is the
        // listed total.
        const double total = w.cxGrid1->summaryValue(4).toDouble();
        // For every combination, the record's pending figure must equal the listed total, for
        // example 16.5 in the first case.
        EXPECT_DOUBLE_EQ(pendingFigure(c.empresa, c.almoxarifado), total);
    }
    // Any error gathered across all four cases fails the test here.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(PendingRequestsFixture, AConsultationWithoutLocateDetailOrPrint)
{
    TF_SolicitacoesPendentes w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Solicitações Pendentes"));
    EXPECT_EQ(w.objectName(), QStringLiteral("F_SolicitacoesPendentes"));
    // The grid is filled before the window is shown, so the saved shot has rows.
    w.atualiza_Grid(7001, 1, 0, db::toDayCount(day(3, 10)), 2026, 7);
    w.show();
    QStringList visible;
    for (QAction *action : w.ToolBar1->actions()) {
        QWidget *button = w.ToolBar1->widgetForAction(action);
        // An action counts only if it has a toolbar widget and is visible; the consultation offers
        // only the exit button.
        if (button && action->isVisible())
            visible << button->objectName();
    }
    EXPECT_EQ(visible, QStringList{QStringLiteral("B_Sair")});
    QStringList captions;
    for (int column = 0; column < w.cxGrid1->columnCount(); ++column)
        captions << w.cxGrid1->model()->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Empresa"), QStringLiteral("Data"),
                                     QStringLiteral("Ano"), QStringLiteral("Número"),
                                     QStringLiteral("Quantidade")}));
    // Quantities cannot be edited from this window.
    EXPECT_TRUE(w.cxGrid1->isReadOnly());
    EXPECT_FALSE(saveWindowShot(w, QStringLiteral("F_SolicitacoesPendentes")).isEmpty());
}

} // namespace
} // namespace korva::test
