/*
 * Drives the two filter dialogs against the fixture's item table and checks the statements they
 * build and the rows the list then reads. Each test arms a handler with modal.then that runs
 * inside the dialog's modal call, presses buttons there and closes the dialog. dialogs.answerInput
 * queues answers to input boxes, and dialogs.texts records the messages shown.
 * TF_FiltroGlobal::Filtro takes a free-text condition, an extra condition and an ordering, and
 * returns either a new statement or the list's unchanged text; apply then reopens the list
 * read-only, as the browse form would. TF_FiltroGlobal2 works on criteria rows copied in by
 * remember and rewrites the list's statement itself, between its markers.
 */
#include "FormFixture.h"
#include "framework/SqlText.h"
#include "framework/TF_FiltroGlobal.h"
#include "platform/db/Database.h"
#include "platform/ui/ModalResult.h"
#include "StatementLog.h"
#include "WindowShot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>

using namespace korva;
using framework::TF_FiltroGlobal;
using framework::TF_FiltroGlobal2;

namespace {

// The fixture's item statement (checked in SetUp).
const QString base =
    QStringLiteral("SELECT CODIGO, DESCRICAO, VALOR, DATA_CADASTRO FROM KORVA_MAN.ITEM_TESTE");
// Filtro wraps the main statement as a subquery named X, so conditions and ordering apply to its
// columns whatever the inner statement holds; every expected statement of the first test starts
// with this text.
const QString wrapped = QStringLiteral("SELECT * FROM ( ") + base + QStringLiteral(") X");
// Every refusal of a condition by the first dialog starts its message with this text, followed by
// either the dialog's own reason or the database's message.
const QString filterMessage =
    QStringLiteral("Erro no filtro!\nVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\n");

// Collects CODIGO of each row in the order the list holds them, so a changed ordering changes the
// result; a list that is not open gives an empty list rather than failing.
QList<int> codes(db::Query &query)
{
    QList<int> result;
    if (!query.isOpen())
        return result;
    for (int row = 0; row < query.recordCount(); ++row)
        result.append(query.value(row, query.fieldIndex(QStringLiteral("CODIGO"))).toInt());
    return result;
}

// Clicks a button of the dialog being shown; a click that did not accept closes it with
// Cancel, so the modal call always returns.
void click(QDialog &dialog, const char *button)
{
    // Buttons are found by object name, so a renamed button fails here with its name in the
    // message; ASSERT_NE leaves only this helper, and the calling handler goes on to its own
    // close.
    QPushButton *found = dialog.findChild<QPushButton *>(QString::fromLatin1(button));
    ASSERT_NE(found, nullptr) << button;
    found->click();
}

void closeIfOpen(QDialog &dialog)
{
    // A dialog that OK accepted already holds mrOk and is left alone; any other result, including
    // the 0 of a dialog still open, becomes Cancel, so Filtro's modal call returns and the test
    // cannot hang.
    if (dialog.result() != ui::mrOk)
        dialog.done(ui::mrCancel);
}

void selectColumn(QListWidget *list, const QString &name)
{
    // Exactly one match is required, because an item missing from the list or listed twice would
    // make the operator act on the wrong column or on none.
    const auto items = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << name.toStdString();
    list->setCurrentItem(items.first());
}

class FilterBuilders : public test::FormFixture
{
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        // The expected statements below are written from base, so they hold only while the
        // fixture's item statement is exactly this text.
        ASSERT_EQ(base, itemSql());
        // The list is built on the named connection and opened once here; reset closes and reopens
        // it between cases.
        list = std::make_unique<db::Query>(db::DataBaseName);
        list->setSql(base);
        list->Open();
    }

    // Between the cases of a table: the list as it was, no messages.
    void reset(const QStringList &statement = {base})
    {
        // Messages recorded by earlier cases are dropped so that each case sees only its own.
        dialogs.clear();
        list->close();
        // apply leaves the list read-only after a filter; it is made writable again so each case
        // starts as the list would before any filter.
        list->setReadOnly(false);
        // The default is the single base line; the grid tests pass statements of several lines
        // that carry the markers.
        list->setSql(statement);
        list->Open();
    }

    // The browse form's part: a filter dialog over the list, with the base statement.
    std::unique_ptr<TF_FiltroGlobal>
    filterDialog(const QString &memo = {}, const QString &extra = {}, const QStringList &order = {})
    {
        auto dialog = std::make_unique<TF_FiltroGlobal>();
        // SQL_MAINTABLE is always base here, not the list's current text, and the dialog builds
        // its wrapped statement from it.
        dialog->SQL_MAINTABLE = base;
        dialog->CONDICAO_EXTRA = extra;
        dialog->MemoWhere->setPlainText(memo);
        // Items already chosen for ordering are left out of the offered columns once the dialog
        // shows, as OrderingPageAndOrderText checks.
        dialog->ListFieldOrderSelect->addItems(order);
        return dialog;
    }

    // What the browse form does with the statement returned.
    void apply(const QString &statement)
    {
        // Filtro returns the list's own text when the user cancels or the condition is refused, so
        // the list is then left exactly as it was, without a reopen.
        if (statement == list->sqlText())
            return;
        // The read-only state is set before setSql and Open so that the filtered statement opens
        // under it.
        list->setReadOnly(true);
        list->setSql(statement);
        list->Open();
    }

    // The grid filter's criteria as the browse form remembers them, copied into the dialog.
    void remember(TF_FiltroGlobal2 &dialog, const std::vector<QStringList> &rows)
    {
        // The criteria are first built in a separate in-memory query, where the browse form keeps
        // them between filters, and only then copied into the dialog's Q_Criterio through
        // copyCriteria.
        db::Query memory(db::DataBaseName);
        framework::defineCriteriaQuery(memory);
        memory.Open();
        for (const QStringList &row : rows) {
            memory.append();
            // Values go in by position, so each row must list conector, campo, operador, valor1
            // and valor2 in that order, with empty strings for unused values.
            for (int c = 0; c < row.size(); ++c)
                memory.field(c).setValue(row[c]);
            // Each row is posted before the next append, so the query holds one record per row.
            memory.post();
        }
        framework::copyCriteria(memory, *dialog.Q_Criterio);
    }

    // The browse form's list, owned here so that reset can close and reopen it between cases.
    std::unique_ptr<db::Query> list;
};

TEST_F(FilterBuilders, StatementFromConditionExtraConditionAndOrdering)
{
    struct Case
    {
        const char *name;
        QString memo, extra;
        QStringList order;
        QString statement;
        QList<int> rows;
    };
    // The ordering follows the condition after a newline, the ordering marker on its own line and
    // then order by, the same marker the grid filter uses to keep an ordering.
    const QString orderBy = u'\n' + framework::orderByMarker + QStringLiteral("\n order by ");
    // A memo of blanks counts as empty and adds no condition; the extra condition is trimmed and
    // put in parentheses; with both present they join with AND, memo first. An order item carrying
    // desc gets its column quoted, so "VALOR desc" becomes "\"VALOR\" desc", and rows 2, 3 and 5
    // come out by falling VALOR. A trailing -- comment gets a newline before its closing
    // parenthesis.
    const std::vector<Case> cases = {
        {"nothing", {}, {}, {}, wrapped, {1, 2, 3, 4, 5}},
        {"extra condition only",
         QStringLiteral("  \n "),
         QStringLiteral(" VALOR > 100 "),
         {},
         wrapped + QStringLiteral(" where (VALOR > 100)"),
         {1, 4}},
        {"both",
         QStringLiteral("CODIGO <= 3"),
         QStringLiteral("VALOR > 100"),
         {},
         wrapped + QStringLiteral(" where (CODIGO <= 3) AND (VALOR > 100)"),
         {1}},
        {"ordering",
         QStringLiteral("\"VALOR\" < 100"),
         {},
         {QStringLiteral("VALOR desc"), QStringLiteral("CODIGO")},
         wrapped + QStringLiteral(" where (\"VALOR\" < 100)") + orderBy +
             QStringLiteral("\"VALOR\" desc, CODIGO"),
         {2, 3, 5}},
        // The comment ends at the line's end, never taking the closing parenthesis with it.
        {"a comment at the end",
         QStringLiteral("CODIGO >= 4 -- os últimos"),
         QStringLiteral("VALOR > 100 -- caros"),
         {},
         wrapped + QStringLiteral(" where (CODIGO >= 4 -- os últimos\n) AND (VALOR > 100 -- caros\n)"),
         {4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        auto dialog = filterDialog(c.memo, c.extra, c.order);
        // The handler runs inside Filtro's modal call for the dialog shown next and presses OK
        // there.
        modal.then([](QDialog &shown) { click(shown, "B_OK"); });
        // false makes Filtro show the dialog; the returned statement is what the browse form would
        // reopen the list with.
        const QString statement = dialog->Filtro(list.get(), false);
        EXPECT_EQ(statement, c.statement);
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
        apply(statement);
        EXPECT_EQ(codes(*list), c.rows);

        // Hidden, the same state gives the same statement without showing anything.
        const QStringList shown = modal.shown();
        auto hidden = filterDialog(c.memo, c.extra, c.order);
        EXPECT_EQ(hidden->Filtro(list.get(), true), c.statement);
        EXPECT_EQ(modal.shown(), shown);
    }
}

TEST_F(FilterBuilders, ParametersOfTheListAreRecordedAndBound)
{
    // The list's own statement carries a bind parameter; with minimo at 50, only rows 1, 2 and 4
    // have VALOR above it.
    list->setSql(base + QStringLiteral(" WHERE VALOR > :minimo"));
    list->paramByName(QStringLiteral("minimo")).setAsFloat(50);
    list->Open();
    auto dialog = std::make_unique<TF_FiltroGlobal>();
    dialog->SQL_MAINTABLE = list->sqlText();
    dialog->MemoWhere->setPlainText(QStringLiteral("CODIGO < 5"));
    // In the hidden call the dialog reads the parameters of the open list and keeps each one's
    // name, value and field type in ParametersValues.
    const QString statement = dialog->Filtro(list.get(), true);

    ASSERT_EQ(dialog->ParametersCount, 1);
    EXPECT_EQ(dialog->ParametersValues[0].name, "minimo");
    EXPECT_EQ(dialog->ParametersValues[0].value.toDouble(), 50.0);
    EXPECT_EQ(dialog->ParametersValues[0].dataType, db::FieldType::Float);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    apply(statement);
    // Both conditions hold together, CODIGO < 5 from the memo and VALOR > 50 from the inner
    // statement, so rows 3 and 5 drop out.
    EXPECT_EQ(codes(*list), (QList<int>{1, 2, 4}));
}

TEST_F(FilterBuilders, OperatorButtonsWriteValuesByColumnKind)
{
    struct Case
    {
        const char *button;
        QString column;
        QStringList inputs;
        QString appended;
        QList<int> rows;
    };
    // Each value is read by its column's kind. Text is quoted with its apostrophes doubled.
    // Numbers accept a decimal comma and surrounding blanks, so " 1250,5 " becomes 1250.5. Dates
    // are padded to DD/MM/YYYY inside TO_DATE, so 1/3/2026 becomes 01/03/2026. The pattern buttons
    // trim their text and put % on the open side. Período asks for two values and writes BETWEEN.
    const std::vector<Case> cases = {
        {"B_Igual",
         "DESCRICAO",
         {"Rolamento D'Ávila"},
         " \"DESCRICAO\" = 'Rolamento D''Ávila'",
         {3}},
        {"B_MaiorIgual", "VALOR", {" 1250,5 "}, " \"VALOR\" >= 1250.5", {1, 4}},
        {"B_Diferente", "CODIGO", {"-3"}, " \"CODIGO\" <> -3", {1, 2, 3, 4, 5}},
        {"B_Menor",
         "DATA_CADASTRO",
         {"1/3/2026"},
         " \"DATA_CADASTRO\" < TO_DATE('01/03/2026', 'DD-MM-YYYY')",
         {1, 2}},
        {"B_Iniciado", "DESCRICAO", {" Bo "}, " \"DESCRICAO\" like 'Bo%'", {1}},
        {"B_Contendo", "DESCRICAO", {"D'Á"}, " \"DESCRICAO\" like '%D''Á%'", {3}},
        {"B_Finalizado", "DESCRICAO", {"V"}, " \"DESCRICAO\" like '%V'", {5}},
        {"B_Periodo", "CODIGO", {"2", "4"}, " \"CODIGO\" BETWEEN 2 AND 4", {2, 3, 4}},
        {"B_Periodo",
         "DATA_CADASTRO",
         {"01/02/2026", "31/03/2026"},
         " \"DATA_CADASTRO\" BETWEEN TO_DATE('01/02/2026', 'DD-MM-YYYY') AND "
         "TO_DATE('31/03/2026', 'DD-MM-YYYY')",
         {2, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button + (" on " + c.column.toStdString()));
        reset();
        auto dialog = filterDialog();
        // Answers are queued before the dialog opens; each input box a button asks for takes the
        // next one, so Período consumes two.
        for (const QString &input : c.inputs)
            dialogs.answerInput(input);
        QString memo;
        // The memo is read between the button and OK, because the statement returned wraps it; its
        // text shows exactly what the button appended to an empty memo.
        modal.then([&](QDialog &shown) {
            selectColumn(dialog->ListFieldWhere, c.column);
            click(shown, c.button);
            memo = dialog->MemoWhere->toPlainText();
            click(shown, "B_OK");
            // This close is reached with effect only if OK did not accept, which keeps the modal
            // call from waiting.
            closeIfOpen(shown);
        });
        const QString statement = dialog->Filtro(list.get(), false);
        EXPECT_EQ(memo, c.appended);
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
        apply(statement);
        // -3 matches no code, so <> keeps all five rows.
        EXPECT_EQ(codes(*list), c.rows);
    }

    // The joining buttons, in order.
    auto dialog = filterDialog();
    modal.then([&](QDialog &shown) {
        for (const char *button : {"B_AbreParentese", "B_FechaParentese", "B_E", "B_OU"})
            click(shown, button);
        closeIfOpen(shown);
    });
    dialog->Filtro(list.get(), false);
    EXPECT_EQ(dialog->MemoWhere->toPlainText(), " (  )  AND  OR ");
}

TEST_F(FilterBuilders, ValuesThatDoNotReadStopWithTheirMessage)
{
    struct Case
    {
        const char *button;
        QString column; // empty: none selected
        QString input;
        int inputs; // how many input boxes the button asks before it stops
        QString message;
    };
    // The first four values fail to read for their column's kind: 31/02 is no date, "ontem" is no
    // date, and text holding letters or operators is refused as a number. Período asks for both
    // values before reading them, so two answers are queued. The last two cases have no column
    // selected, and Período then stops before its first box.
    const std::vector<Case> cases = {
        {"B_Igual", "DATA_CADASTRO", "31/02/2026", 1, "Data Inválida!\nEstilo válido : DD/MM/AAAA"},
        {"B_Periodo", "DATA_CADASTRO", "ontem", 2, "Data Inválida!\nEstilo válido : DD/MM/AAAA"},
        {"B_Maior", "VALOR", "12abc", 1, "Número Inválido!\n'12abc' não é um número."},
        {"B_Igual", "CODIGO", "1 OR 1=1", 1, "Número Inválido!\n'1 OR 1=1' não é um número."},
        {"B_Igual", {}, "1", 1, "Selecione um campo disponível!"},
        {"B_Periodo", {}, "1", 0, "Selecione um campo disponível!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button + (" " + c.input.toStdString()));
        reset();
        auto dialog = filterDialog(QStringLiteral("CODIGO > 0"));
        for (int i = 0; i < c.inputs; ++i)
            dialogs.answerInput(c.input);
        modal.then([&](QDialog &shown) {
            if (!c.column.isEmpty())
                selectColumn(dialog->ListFieldWhere, c.column);
            else
                dialog->ListFieldWhere->clearSelection();
            click(shown, c.button);
            closeIfOpen(shown);
        });
        dialog->Filtro(list.get(), false);
        // Exactly one message, the case's own, of error type; a refused value leaves the memo as
        // it was.
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        ASSERT_FALSE(dialogs.messages().empty());
        EXPECT_EQ(dialogs.messages().front().type, ui::MsgDlgType::Error);
        EXPECT_EQ(dialog->MemoWhere->toPlainText(), "CODIGO > 0");
    }

    // A comparison asks its value before it looks for the column: without one, the answer
    // is used up and nothing is written; the next click takes the next answer.
    reset();
    auto dialog = filterDialog();
    // Two answers are queued: the first click, with no column, uses up "1", and the second, with
    // CODIGO selected, takes "2".
    dialogs.answerInput(QStringLiteral("1"));
    dialogs.answerInput(QStringLiteral("2"));
    QStringList memos;
    modal.then([&](QDialog &shown) {
        dialog->ListFieldWhere->clearSelection();
        click(shown, "B_Igual");
        memos << dialog->MemoWhere->toPlainText();
        selectColumn(dialog->ListFieldWhere, "CODIGO");
        click(shown, "B_Igual");
        memos << dialog->MemoWhere->toPlainText();
        closeIfOpen(shown);
    });
    dialog->Filtro(list.get(), false);
    EXPECT_EQ(dialogs.texts(), QStringList{"Selecione um campo disponível!"});
    EXPECT_EQ(memos, (QStringList{"", " \"CODIGO\" = 2"}));
}

TEST_F(FilterBuilders, PatternButtonsWithoutAColumnRaiseToTheExceptionHook)
{
    std::vector<QString> hooked;
    // The pattern buttons report a missing column by throwing; the hook records the text of each
    // exception passed to it.
    ui::setExceptionHook(
        [&](QObject *, const std::exception &error) { hooked.push_back(ui::errorText(error)); });
    // A local type whose destructor removes the hook however the test leaves, so later tests run
    // without it.
    struct ClearHook
    {
        ~ClearHook() { ui::clearExceptionHook(); }
    } clearHook;

    auto dialog = filterDialog(QStringLiteral("CODIGO > 0"));
    // Asked only by the last click: the refused ones stop before their input box.
    dialogs.answerInput(QStringLiteral("ga"));
    QStringList memos;
    modal.then([&](QDialog &shown) {
        dialog->ListFieldWhere->clearSelection();
        // None of the three refused clicks changes the memo or takes the queued answer.
        for (const char *button : {"B_Iniciado", "B_Contendo", "B_Finalizado"}) {
            click(shown, button);
            memos << dialog->MemoWhere->toPlainText();
        }
        selectColumn(dialog->ListFieldWhere, "DESCRICAO");
        // With a column selected, the same button asks for its value and appends the pattern.
        click(shown, "B_Contendo");
        memos << dialog->MemoWhere->toPlainText();
        closeIfOpen(shown);
    });
    dialog->Filtro(list.get(), false);
    // Three exceptions, one per refused click, and no message box, unlike the comparison buttons,
    // which show a message for a missing column.
    EXPECT_EQ(hooked, std::vector<QString>(3, QStringLiteral("Nenhum campo foi selecionado !")));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(memos, (QStringList{"CODIGO > 0", "CODIGO > 0", "CODIGO > 0",
                                  "CODIGO > 0 \"DESCRICAO\" like '%ga%'"}));
}

TEST_F(FilterBuilders, FaultyOrHostileConditionIsRefusedAndTheListKeepsItsRows)
{
    // A fresh sequence reports whether anything evaluated NEXTVAL: if nothing did, the first read
    // at the end gets its start value of 1.
    db().execute(QStringLiteral("CREATE SEQUENCE KORVA_MAN.SQ_FILTRO_TESTE"));
    struct Case
    {
        const char *name;
        QString memo;
        QString reason; // the end of the message; empty: the database's message
    };
    // The unknown column is left to the database, so its message must name the column. The other
    // cases are refused by the dialog's check of the text: a semicolon outside a comment, a
    // closing parenthesis that leaves the condition's parentheses, and a quote, double quote or
    // block comment left open.
    const std::vector<Case> cases = {
        {"unknown column", "NAO_EXISTE = 1", {}},
        {"second statement", "1 = 1; DELETE FROM KORVA_MAN.ITEM_TESTE",
         "O critério não pode conter ';': um filtro é um único comando de consulta."},
        {"second statement after a comment",
         "CODIGO = 1 /* ; */ ; UPDATE KORVA_MAN.ITEM_TESTE SET VALOR = 0",
         "O critério não pode conter ';': um filtro é um único comando de consulta."},
        {"leaving the parentheses", "CODIGO = 1) OR (1 = 1",
         "Os parênteses do critério não estão balanceados."},
        {"an unterminated literal", "DESCRICAO = 'abc) OR (1 = 1",
         "O critério tem um texto entre aspas, um nome entre aspas duplas ou um comentário que "
         "não termina."},
        {"an unterminated name", "\"CODIGO = 1",
         "O critério tem um texto entre aspas, um nome entre aspas duplas ou um comentário que "
         "não termina."},
        {"an unterminated comment", "CODIGO = 1 /* até o fim",
         "O critério tem um texto entre aspas, um nome entre aspas duplas ou um comentário que "
         "não termina."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        // The log watches the connection for this case only, so the checks below see what this
        // case ran.
        test::StatementLog log(qtConnectionName());
        const QString before = list->sqlText();
        // With an extra condition present, the memo sits inside its own parentheses followed by
        // AND, which a stray parenthesis in the memo would leave.
        auto dialog = filterDialog(c.memo, QStringLiteral("VALOR >= 0"));
        int stillOpen = -1;
        modal.then([&](QDialog &shown) {
            // The result is read right after OK: a refused condition shows its message and leaves
            // the dialog open with result 0, and Cancela then ends the modal call.
            click(shown, "B_OK");
            stillOpen = shown.result();
            click(shown, "B_Cancela");
        });
        // Whether refused or cancelled, Filtro gives back the list's current text, so apply would
        // change nothing.
        EXPECT_EQ(dialog->Filtro(list.get(), false), before);
        EXPECT_EQ(stillOpen, 0); // refused: the dialog stayed open
        ASSERT_EQ(dialogs.texts().size(), 1);
        const QString message = dialogs.texts().front();
        EXPECT_TRUE(message.startsWith(filterMessage)) << message.toStdString();
        // An empty reason means the database refused the statement, and its message must at least
        // name the unknown column.
        if (c.reason.isEmpty())
            EXPECT_TRUE(message.contains(QStringLiteral("NAO_EXISTE"), Qt::CaseInsensitive))
                << message.toStdString();
        else
            EXPECT_TRUE(message.endsWith(c.reason)) << message.toStdString();
        EXPECT_FALSE(log.ran(QStringLiteral("DELETE")));
        EXPECT_FALSE(log.ran(QStringLiteral("UPDATE KORVA_MAN")));
        EXPECT_TRUE(list->isOpen());
        EXPECT_EQ(list->sqlText(), before);
        EXPECT_EQ(codes(*list), (QList<int>{1, 2, 3, 4, 5}));
        // The stored rows are compared with the fixture's, so any write that went through would
        // show here.
        EXPECT_EQ(storedItems(), itemRows());
    }

    // A write made by a function in the condition: whether the test statement refuses it or
    // the read-only reopening of the list does, nothing is written.
    reset();
    // NEXTVAL both reads and advances the sequence, so the check at the end detects whether the
    // condition was ever evaluated.
    auto dialog = filterDialog(QStringLiteral("CODIGO < KORVA_MAN.SQ_FILTRO_TESTE.NEXTVAL"));
    modal.then([](QDialog &shown) {
        click(shown, "B_OK");
        closeIfOpen(shown);
    });
    const QString statement = dialog->Filtro(list.get(), false);
    // Either outcome is accepted. A statement that differs from the list's means the dialog let
    // the condition through, and opening it read-only must then throw. Otherwise exactly one
    // refusal message was shown.
    if (statement != list->sqlText()) {
        list->setReadOnly(true);
        list->setSql(statement);
        EXPECT_ANY_THROW(list->Open());
    } else {
        EXPECT_EQ(dialogs.texts().size(), 1);
    }
    db::Query next(db::DataBaseName);
    next.setSql(QStringLiteral("SELECT KORVA_MAN.SQ_FILTRO_TESTE.NEXTVAL N FROM DUAL"));
    next.Open();
    // A first NEXTVAL of 1 shows that no earlier call advanced the sequence.
    EXPECT_EQ(next.field(0).asInteger(), 1) << "the filter consumed a sequence value";
}

TEST_F(FilterBuilders, CancelLeavesTheListUntouched)
{
    // The log starts before the dialog, so any statement the cancelled dialog ran would be seen.
    test::StatementLog log(qtConnectionName());
    const QString before = list->sqlText();
    auto dialog = filterDialog(QStringLiteral("CODIGO = 1"));
    modal.then([&](QDialog &shown) {
        // The memo is changed inside the dialog before Cancela, to show the edit is discarded
        // rather than never made.
        dialog->MemoWhere->setPlainText(QStringLiteral("CODIGO = 2"));
        click(shown, "B_Cancela");
    });
    EXPECT_EQ(dialog->Filtro(list.get(), false), before);
    // Cancelling runs no statement at all, not even a test of the condition.
    EXPECT_TRUE(log.statements().isEmpty()) << log.statements().join(u'\n').toStdString();
    EXPECT_EQ(codes(*list), (QList<int>{1, 2, 3, 4, 5}));

    // The grid filter: criteria typed, then cancelled.
    TF_FiltroGlobal2 grid;
    // One valid criterion is present, so the list would change if Cancela were not honoured.
    remember(grid, {{"E", "CODIGO", "IGUAL", "1", ""}});
    modal.then([](QDialog &shown) { click(shown, "B_Cancela"); });
    grid.Filtro(list.get());
    // After Cancela, OK stays false and the list keeps its statement and rows.
    EXPECT_FALSE(grid.OK);
    EXPECT_EQ(list->sqlText(), before);
    EXPECT_EQ(codes(*list), (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(FilterBuilders, OrderingPageAndOrderText)
{
    // Round trips between the remembered text and the list items.
    struct Case
    {
        QString text;
        QStringList items;
        QString written; // orderingText of those items
    };
    // Parsing drops the quotes around a plain name, keeps a quoted name with a space or comma
    // whole, lowercases DESC and undoes doubled quotes. Writing leaves a bare plain name such as
    // DESCRICAO or VALOR unquoted, and quotes a name that carries desc or holds a comma and
    // quotes, doubling its quotes. An empty text gives no items and writes back as empty.
    const std::vector<Case> cases = {
        {"\"DESCRICAO\"", {"DESCRICAO"}, "DESCRICAO"},
        {"CODIGO, \"DESCRICAO\" desc", {"CODIGO", "DESCRICAO desc"}, "CODIGO, \"DESCRICAO\" desc"},
        {"\"DATA CADASTRO\" DESC,VALOR",
         {"DATA CADASTRO desc", "VALOR"},
         "\"DATA CADASTRO\" desc, VALOR"},
        {"\"A, \"\"B\"\"\"", {"A, \"B\""}, "\"A, \"\"B\"\"\""},
        {"", {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TF_FiltroGlobal::orderingItems(c.text), c.items);
        TF_FiltroGlobal dialog;
        dialog.ListFieldOrderSelect->addItems(c.items);
        EXPECT_EQ(dialog.orderingText(), c.written);
    }
    // AjustaOrdem moves a direction caught inside the quotes out after them and lowercases it; a
    // quoted name with no direction stays as it is.
    EXPECT_EQ(TF_FiltroGlobal::AjustaOrdem("\"VALOR desc\", \"DATA CADASTRO DESC\", \"X\""),
              "\"VALOR\" desc, \"DATA CADASTRO\" desc, \"X\"");

    // The page: what is chosen is not offered again; add with Decrescente, remove.
    auto dialog = filterDialog({}, {}, TF_FiltroGlobal::orderingItems("CODIGO, \"DESCRICAO\" desc"));
    QStringList offered;
    modal.then([&](QDialog &shown) {
        // Read as soon as the dialog shows: the chosen columns are already missing from the
        // offered list.
        for (int i = 0; i < dialog->ListFieldOrder->count(); ++i)
            offered.append(dialog->ListFieldOrder->item(i)->text());
        // Index 1 is the Classificação page, whose lists the ordering buttons act on.
        dialog->PageControl1->setCurrentIndex(1);
        selectColumn(dialog->ListFieldOrder, "VALOR");
        // With ckDesc checked, the added VALOR goes in as "VALOR desc".
        dialog->ckDesc->setChecked(true);
        click(shown, "B_adiciona");
        // Row 0 is CODIGO; removing it puts it back among the offered columns, where the check
        // after the call finds it exactly once.
        dialog->ListFieldOrderSelect->setCurrentRow(0);
        click(shown, "B_Remove");
        test::saveWindowShot(shown, QStringLiteral("filtro_global_classificacao"));
        click(shown, "B_OK");
        closeIfOpen(shown);
    });
    const QString statement = dialog->Filtro(list.get(), false);
    EXPECT_EQ(offered, (QStringList{"DATA_CADASTRO", "VALOR"}));
    QStringList chosen;
    for (int i = 0; i < dialog->ListFieldOrderSelect->count(); ++i)
        chosen.append(dialog->ListFieldOrderSelect->item(i)->text());
    EXPECT_EQ(chosen, (QStringList{"DESCRICAO desc", "VALOR desc"}));
    EXPECT_EQ(dialog->ListFieldOrder->findItems("CODIGO", Qt::MatchExactly).size(), 1);
    EXPECT_TRUE(statement.endsWith("\n order by \"DESCRICAO\" desc, \"VALOR\" desc"))
        << statement.toStdString();
    apply(statement);
    // The rows are ordered by DESCRICAO descending, then VALOR descending, so row 1 comes last.
    EXPECT_EQ(codes(*list), (QList<int>{2, 3, 4, 5, 1}));
}

// ---- the grid filter ------------------------------------------------------------------------

QStringList gridBase()
{
    // The grid filter's statement comes as lines: the select, its FROM, the ordering marker and
    // the ORDER BY. The filter inserts its WHERE block before the marker, so the ordering line
    // survives a filter.
    return {QStringLiteral("SELECT CODIGO, DESCRICAO, VALOR, DATA_CADASTRO"),
            QStringLiteral("  FROM KORVA_MAN.ITEM_TESTE"), framework::orderByMarker,
            QStringLiteral("ORDER BY CODIGO")};
}

TEST_F(FilterBuilders, GridOperatorsBecomeStatementLines)
{
    struct Case
    {
        std::vector<QStringList> rows; // conector, campo, operador, valor1, valor2
        QStringList lines;             // after "WHERE "
        QList<int> found;
    };
    // Each criterion becomes one line after "WHERE ", led by two spaces, with AND or OR in front
    // from the second row on; the first row's conector is never written. DENTRO splits its list at
    // commas, normalises the spacing and quotes text items that are not already quoted, and NULO
    // needs no value. The last case reads as CODIGO > 3 OR (CODIGO = 1 AND VALOR > 0) under SQL
    // precedence, giving rows 1, 4 and 5.
    const std::vector<Case> cases = {
        {{{"E", "DESCRICAO", "IGUAL", "Rolamento D'Ávila", ""}},
         {"  \"DESCRICAO\" = 'Rolamento D''Ávila'"},
         {3}},
        {{{"E", "CODIGO", "DIFERENTE", "3", ""}}, {"  \"CODIGO\" <> 3"}, {1, 2, 4, 5}},
        {{{"E", "VALOR", "MAIOR", "80", ""}}, {"  \"VALOR\" > 80"}, {1, 4}},
        {{{"E", "VALOR", "MAIOR IGUAL", "80", ""}}, {"  \"VALOR\" >= 80"}, {1, 2, 4}},
        {{{"E", "VALOR", "MENOR", "45,9", ""}}, {"  \"VALOR\" < 45.9"}, {5}},
        {{{"E", "VALOR", "MENOR IGUAL", " 45.9 ", ""}}, {"  \"VALOR\" <= 45.9"}, {3, 5}},
        {{{"E", "DATA_CADASTRO", "ENTRE", "01/02/2026", "31/03/2026"}},
         {"  \"DATA_CADASTRO\" BETWEEN TO_DATE('01/02/2026', 'DD-MM-YYYY') AND "
          "TO_DATE('31/03/2026', 'DD-MM-YYYY')"},
         {2, 3}},
        {{{"E", "DESCRICAO", "INICIADO", " Mo ", ""}}, {"  \"DESCRICAO\" LIKE 'Mo%'"}, {4}},
        {{{"E", "DESCRICAO", "FINALIZADO", "V", ""}}, {"  \"DESCRICAO\" LIKE '%V'"}, {5}},
        {{{"E", "DESCRICAO", "CONTENDO", "ga", ""}}, {"  \"DESCRICAO\" LIKE '%ga%'"}, {1, 2}},
        {{{"E", "DATA_CADASTRO", "NULO", "", ""}}, {"  \"DATA_CADASTRO\" IS NULL"}, {}},
        {{{"E", "CODIGO", "DENTRO", "1, 3,5", ""}}, {"  \"CODIGO\" IN (1, 3, 5)"}, {1, 3, 5}},
        {{{"E", "DESCRICAO", "DENTRO", "'Motor elétrico', Correia em V", ""}},
         {"  \"DESCRICAO\" IN ('Motor elétrico', 'Correia em V')"},
         {4, 5}},
        {{{"OU", "CODIGO", "MAIOR", "3", ""},
          {"OU", "CODIGO", "IGUAL", "1", ""},
          {"E", "VALOR", "MAIOR", "0", ""}},
         {"  \"CODIGO\" > 3", "OR  \"CODIGO\" = 1", "AND  \"VALOR\" > 0"},
         {1, 4, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines.join(u'|').toStdString());
        reset(gridBase());
        TF_FiltroGlobal2 dialog;
        remember(dialog, c.rows);
        modal.then([](QDialog &shown) {
            click(shown, "B_OK");
            closeIfOpen(shown);
        });
        // The grid's Filtro shows its dialog and, on OK, rewrites and reopens the list itself, so
        // the list's statement is checked directly.
        dialog.Filtro(list.get());
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
        EXPECT_TRUE(dialog.OK);
        // The expected statement is the select and FROM, then the where marker, WHERE and the
        // criteria lines, then the ordering marker and ORDER BY unchanged.
        const QStringList expected = QStringList{gridBase().mid(0, 2)}
                                     << framework::whereMarker << QStringLiteral("WHERE ")
                                     << c.lines << gridBase().mid(2);
        EXPECT_EQ(list->sql(), expected);
        EXPECT_EQ(codes(*list), c.found);
        EXPECT_FALSE(list->readOnly()) << "read-only holds for the filtered read only";
    }
}

TEST_F(FilterBuilders, GridWithoutCriteriaDropsThePreviousOnesAndKeepsTheOrdering)
{
    struct Case
    {
        const char *name;
        QStringList statement; // without the previous criteria and the ordering
        QList<int> found;
    };
    // The ordering lines, marker included, that the filter must keep.
    const QStringList ordering{framework::orderByMarker, QStringLiteral("ORDER BY \"VALOR\" DESC")};
    // In the second case the statement has a where marker of its own inside the subquery. The
    // block that reset adds after it is removed while the inner one stays, so VALOR > 50 still
    // limits the rows to 4, 1 and 2.
    const std::vector<Case> cases = {
        {"plain", gridBase().mid(0, 2), {4, 1, 2, 3, 5}},
        // The statement's own condition, under a marker of its own, stays and still applies.
        {"own WHERE marker",
         {QStringLiteral("SELECT * FROM (SELECT CODIGO, DESCRICAO, VALOR, DATA_CADASTRO"),
          QStringLiteral("  FROM KORVA_MAN.ITEM_TESTE"), framework::whereMarker,
          QStringLiteral("WHERE VALOR > 50) X")},
         {4, 1, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The list starts filtered to CODIGO = 1, as an earlier grid filter would have left it.
        reset(QStringList{c.statement} << framework::whereMarker << QStringLiteral("WHERE ")
                                       << QStringLiteral("  \"CODIGO\" = 1") << ordering);
        ASSERT_EQ(codes(*list), QList<int>{1});
        TF_FiltroGlobal2 dialog;
        modal.then([](QDialog &shown) {
            click(shown, "B_OK");
            closeIfOpen(shown);
        });
        // An empty grid accepted with OK removes the earlier WHERE block and its marker and keeps
        // the ordering, so the list shows its rows by falling VALOR.
        dialog.Filtro(list.get());
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
        EXPECT_TRUE(dialog.OK);
        EXPECT_EQ(list->sql(), QStringList{c.statement} << ordering);
        EXPECT_EQ(codes(*list), c.found);
    }
}

TEST_F(FilterBuilders, GridRefusalsKeepTheListAndTheDialog)
{
    struct Case
    {
        QStringList row;
        QString message;
        QStringList statement = {}; // of the list; the plain grid statement when empty
    };
    const QString criteria = QStringLiteral("Erro no Critério de Seleção!\n");
    // Refusals: a row with no column, a date that does not exist, an empty date, text given for a
    // number, an IN list for a numeric column whose text is not numbers (quoted whole in the
    // message), and an IN list with nothing inside its parentheses.
    const std::vector<Case> cases = {
        {{"E", "", "IGUAL", "1", ""}, criteria + "Escolha o campo e o operador da linha 1."},
        {{"E", "DATA_CADASTRO", "ENTRE", "01/02/2026", "31/02/2026"},
         "Data Inválida!\nFormato válido : DD/MM/AAAA"},
        {{"E", "DATA_CADASTRO", "IGUAL", "", ""}, "Data Inválida!\nFormato válido : DD/MM/AAAA"},
        {{"E", "VALOR", "MAIOR", "cem", ""}, "Número Inválido!\n'cem' não é um número."},
        {{"E", "CODIGO", "DENTRO", "1) OR (1 = 1", ""},
         "Número Inválido!\n'1) OR (1 = 1' não é um número."},
        {{"E", "CODIGO", "DENTRO", " ( ) ", ""}, criteria + "Informe os valores da lista."},
        // A statement with a condition of its own outside the markers: the database refuses
        // the test, and the message is the criteria's alone.
        {{"E", "CODIGO", "IGUAL", "1", ""},
         "Erro no Critério de Seleção!",
         {QStringLiteral("SELECT * FROM KORVA_MAN.ITEM_TESTE WHERE VALOR >= 0")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row.join(u'|').toStdString());
        reset(c.statement.isEmpty() ? gridBase() : c.statement);
        const QStringList before = list->sql();
        TF_FiltroGlobal2 dialog;
        remember(dialog, {c.row});
        int stillOpen = -1;
        // A result of 0 read right after OK means the dialog refused and stayed open.
        modal.then([&](QDialog &shown) {
            click(shown, "B_OK");
            stillOpen = shown.result();
            closeIfOpen(shown);
        });
        dialog.Filtro(list.get());
        EXPECT_EQ(stillOpen, 0);
        EXPECT_FALSE(dialog.OK);
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        ASSERT_FALSE(dialogs.messages().empty());
        EXPECT_EQ(dialogs.messages().front().type, ui::MsgDlgType::Error);
        // Each refusal is an error box with a single OK button.
        EXPECT_EQ(dialogs.messages().front().buttons, ui::MsgDlgButtons(ui::MsgDlgButton::Ok));
        // Neither the statement nor the rows have changed.
        EXPECT_EQ(list->sql(), before);
        EXPECT_EQ(codes(*list), (QList<int>{1, 2, 3, 4, 5}));
    }
}

TEST_F(FilterBuilders, GridReopenTheDatabaseRefusesGivesTheListBackAsItWas)
{
    // Row 5 overflows ABS: the test over no rows runs, the list that reads it does not.
    const QStringList statement = {
        QStringLiteral("SELECT CODIGO, DESCRICAO, VALOR,"),
        QStringLiteral(
            "       ABS(CASE WHEN CODIGO = 5 THEN -9223372036854775807 - 1 ELSE 0 END) X"),
        QStringLiteral("  FROM KORVA_MAN.ITEM_TESTE"),
        framework::whereMarker,
        QStringLiteral("WHERE "),
        QStringLiteral("  \"CODIGO\" < 5"),
        framework::orderByMarker,
        QStringLiteral("ORDER BY CODIGO")};
    // Under the current criterion CODIGO < 5 the overflowing row is never read, so the list opens
    // with four rows.
    reset(statement);
    ASSERT_EQ(codes(*list), (QList<int>{1, 2, 3, 4}));
    ASSERT_FALSE(list->readOnly());
    TF_FiltroGlobal2 dialog;
    // CODIGO > 3 brings row 5 into the result, so reopening the list with this criterion fails in
    // the database.
    remember(dialog, {{"E", "CODIGO", "MAIOR", "3", ""}});
    int stillOpen = -1;
    modal.then([&](QDialog &shown) {
        click(shown, "B_OK");
        stillOpen = shown.result();
        closeIfOpen(shown);
    });
    dialog.Filtro(list.get());
    EXPECT_EQ(stillOpen, 0); // the user's rows are not lost
    EXPECT_FALSE(dialog.OK);
    // The failure carries only the criteria heading, and the list comes back with its earlier
    // statement, open, with the same four rows and still writable.
    EXPECT_EQ(dialogs.texts(), QStringList{"Erro no Critério de Seleção!"});
    EXPECT_EQ(list->sql(), statement);
    EXPECT_TRUE(list->isOpen());
    EXPECT_EQ(codes(*list), (QList<int>{1, 2, 3, 4}));
    EXPECT_FALSE(list->readOnly());
}

TEST_F(FilterBuilders, GridRowsTakeDefaultsAndTheValuesFollowTheOperator)
{
    // The list is opened directly rather than through reset, so it is writable and holds the grid
    // statement with its markers.
    list->setSql(gridBase());
    list->Open();
    TF_FiltroGlobal2 dialog;
    db::Query memory(db::DataBaseName);
    // memory is defined here but filled only after the dialog closes, by copying from the dialog.
    framework::defineCriteriaQuery(memory);
    // Logging starts here, so the check at the end covers everything the dialog did.
    test::StatementLog log(qtConnectionName());

    // QComboBox::setCurrentIndex does not emit activated, the signal the grid handles as a user's
    // choice, so the signal is emitted by hand with the same index.
    auto choose = [](QComboBox *combo, const QString &text) {
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    };
    modal.then([&](QDialog &shown) {
        // The dialog is shown explicitly so that isVisible reports the real state of the row
        // controls.
        shown.show();
        const auto &row = dialog.criteriaRow(0);
        EXPECT_FALSE(row.DBComboBox1->isVisible()) << "an empty grid shows no controls";
        dialog.B_Insere->click();
        ASSERT_EQ(dialog.Q_Criterio->recordCount(), 1);
        EXPECT_EQ(row.DBComboBox3->currentText(), "E");
        EXPECT_EQ(row.DBComboBox1->currentText(), "CODIGO"); // the first column
        EXPECT_EQ(row.DBComboBox2->currentText(), "IGUAL");
        EXPECT_TRUE(row.DBEdit1->isEnabled());
        EXPECT_FALSE(row.DBEdit2->isEnabled());
        EXPECT_EQ(row.DBEdit2->cursor().shape(), Qt::ForbiddenCursor);

        // ENTRE enables the second value box; switching to MAIOR then clears it both on screen and
        // in valor2, while valor1 keeps 2.
        choose(row.DBComboBox2, "ENTRE");
        EXPECT_TRUE(row.DBEdit2->isEnabled());
        QTest::keyClicks(row.DBEdit1, "2");
        QTest::keyClicks(row.DBEdit2, "4");
        choose(row.DBComboBox2, "MAIOR");
        EXPECT_EQ(row.DBEdit2->text(), "");
        EXPECT_EQ(dialog.Q_Criterio->fieldByName("valor2").asString(), "");
        EXPECT_EQ(dialog.Q_Criterio->fieldByName("valor1").asString(), "2");
        // NULO needs no value, so the first box is disabled and valor1 is emptied.
        choose(row.DBComboBox2, "NULO");
        EXPECT_FALSE(row.DBEdit1->isEnabled());
        EXPECT_EQ(dialog.Q_Criterio->fieldByName("valor1").asString(), "");

        // A second row joins with OU; more rows than the grid shows scroll.
        dialog.B_Insere->click();
        const auto &second = dialog.criteriaRow(1);
        EXPECT_FALSE(row.DBComboBox3->isEnabled()) << "the first criterion joins nothing";
        EXPECT_TRUE(second.DBComboBox3->isEnabled());
        choose(second.DBComboBox3, "OU");
        choose(second.DBComboBox1, "VALOR");
        choose(second.DBComboBox2, "MAIOR");
        QTest::keyClicks(second.DBEdit1, "1000");
        test::saveWindowShot(shown, QStringLiteral("filtro_grade"));
        // visibleRows more inserts give visibleRows + 2 rows, and the grid scrolls so that the
        // first two rows leave the view. Deleting as many brings it back to two rows and a first
        // shown row of 0.
        for (int i = 0; i < TF_FiltroGlobal2::visibleRows; ++i)
            dialog.B_Insere->click();
        EXPECT_EQ(dialog.Q_Criterio->recordCount(), TF_FiltroGlobal2::visibleRows + 2);
        EXPECT_EQ(dialog.firstShownRow(), 2);
        for (int i = 0; i < TF_FiltroGlobal2::visibleRows; ++i)
            dialog.B_Exclui->click();
        EXPECT_EQ(dialog.Q_Criterio->recordCount(), 2);
        EXPECT_EQ(dialog.firstShownRow(), 0);

        click(shown, "B_OK");
        closeIfOpen(shown);
    });
    dialog.Filtro(list.get());
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    ASSERT_TRUE(dialog.OK);
    // mid(2, 4) takes the four entries after the select and FROM: the where marker, WHERE and the
    // two criteria, the first now IS NULL after the NULO choice.
    EXPECT_EQ(list->sql().mid(2, 4), (QStringList{framework::whereMarker, "WHERE ",
                                                  "  \"CODIGO\" IS NULL", "OR  \"VALOR\" > 1000"}));
    // CODIGO IS NULL matches nothing, so only VALOR > 1000 picks rows, 1 and 4.
    EXPECT_EQ(codes(*list), (QList<int>{1, 4}));

    // The browse form keeps the criteria; nothing reaches the database's tables.
    framework::copyCriteria(*dialog.Q_Criterio, memory);
    ASSERT_EQ(memory.recordCount(), 2);
    memory.moveTo(1);
    EXPECT_EQ(memory.fieldByName("conector").asString(), "OU");
    EXPECT_EQ(memory.fieldByName("campo").asString(), "VALOR");
    EXPECT_EQ(memory.fieldByName("valor1").asString(), "1000");
    // No statement logged during the test inserts or updates, because the criteria rows live only
    // in memory.
    for (const QString &statement : log.statements())
        EXPECT_FALSE(statement.contains("INSERT", Qt::CaseInsensitive) ||
                     statement.contains("UPDATE", Qt::CaseInsensitive))
            << statement.toStdString();
}

// The rectangle of a child as the window shows it.
QRect inWindow(const QWidget *child)
{
    // mapTo gives the child's top-left in window coordinates, so widgets under different parents
    // can be compared.
    return QRect(child->mapTo(child->window(), QPoint(0, 0)), child->size());
}

// OK then Cancela, side by side at the bottom right, under everything else of the window.
void expectCloseButtonsAtTheBottomRight(QDialog &window, const QWidget *body)
{
    const auto *ok = window.findChild<QPushButton *>(QStringLiteral("B_OK"));
    const auto *cancel = window.findChild<QPushButton *>(QStringLiteral("B_Cancela"));
    ASSERT_TRUE(ok && cancel);
    EXPECT_EQ(ok->text(), "&OK");
    EXPECT_EQ(cancel->text(), "&Cancela");
    const QRect okAt = inWindow(ok), cancelAt = inWindow(cancel);
    EXPECT_EQ(okAt.top(), cancelAt.top());
    EXPECT_LT(okAt.right(), cancelAt.left());
    // OK's top at or below the body's bottom puts both buttons under everything the body holds.
    EXPECT_GE(okAt.top(), inWindow(body).bottom());
    // Cancela must end within 30 pixels of the right and bottom edges while staying inside the
    // window.
    EXPECT_GT(cancelAt.right(), window.width() - 30);
    EXPECT_GT(cancelAt.bottom(), window.height() - 30);
    EXPECT_LT(cancelAt.right(), window.width());
    EXPECT_LT(cancelAt.bottom(), window.height());
}

TEST_F(FilterBuilders, WindowShots)
{
    auto dialog = filterDialog();
    // One answer, for the = button on DESCRICAO; its apostrophe ends up doubled in the memo.
    dialogs.answerInput(QStringLiteral("Rolamento D'Ávila"));
    QString shot;
    modal.then([&](QDialog &shown) {
        shown.show();
        selectColumn(dialog->ListFieldWhere, "DESCRICAO");
        click(shown, "B_Igual");
        click(shown, "B_E");
        // appendPlainText starts a new paragraph, which is why the memo ends with "AND " followed
        // by a newline before the typed condition.
        dialog->MemoWhere->appendPlainText(QStringLiteral("\"VALOR\" > 10"));
        shot = test::saveWindowShot(shown, QStringLiteral("filtro_global"));

        EXPECT_EQ(shown.windowTitle(), "Filtro");
        QTabWidget *tabs = dialog->PageControl1;
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->tabText(0), "Critério de &Seleção");
        EXPECT_EQ(tabs->tabText(1), "C&lassificação");
        EXPECT_EQ(tabs->currentIndex(), 0);
        EXPECT_EQ(dialog->MemoWhere->toPlainText(),
                  " \"DESCRICAO\" = 'Rolamento D''Ávila' AND \n\"VALOR\" > 10");

        // The operator buttons as read row by row, left to right, each caption whole.
        auto *group = shown.findChild<QGroupBox *>(QStringLiteral("GroupOperadores"));
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->title(), "Operadores");
        QList<QPushButton *> buttons = group->findChildren<QPushButton *>();
        // Sorting by top and then by left puts the buttons in reading order, row by row.
        std::sort(buttons.begin(), buttons.end(), [](QPushButton *a, QPushButton *b) {
            const QRect ra = inWindow(a), rb = inWindow(b);
            return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
        });
        QStringList read;
        QList<int> rows;
        for (QPushButton *button : buttons) {
            ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
            read << button->text();
            // Because the buttons are sorted, each new top value starts a new row, so counting
            // them gives the number of rows.
            if (rows.isEmpty() || rows.back() != inWindow(button).top())
                rows << inWindow(button).top();
            // A button at least as wide as its caption's advance shows the caption whole.
            EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()))
                << button->objectName().toStdString();
        }
        EXPECT_EQ(read, (QStringList{"=", "<>", "<", ">", "<=", ">=", "E", "OU", "(", ")",
                                     "Iniciado por", "Contendo", "Finalizado por", "Período"}));
        EXPECT_EQ(rows.size(), 2); // comparisons and joins above, patterns below
        // The operator group sits below the memo, and the column list sits to the memo's left.
        EXPECT_GT(inWindow(group).top(), inWindow(dialog->MemoWhere).bottom());
        EXPECT_LT(inWindow(dialog->ListFieldWhere).right(), inWindow(dialog->MemoWhere).left());

        expectCloseButtonsAtTheBottomRight(shown, tabs);
        closeIfOpen(shown);
    });
    dialog->Filtro(list.get(), false);
    EXPECT_FALSE(shot.isEmpty());

    // The grid filter: the headings over their columns, the first row filled.
    reset(gridBase());
    TF_FiltroGlobal2 grid;
    // Two remembered rows; the second uses ENTRE, so both of its value boxes are filled.
    remember(grid,
             {{"E", "DESCRICAO", "CONTENDO", "ga", ""}, {"OU", "VALOR", "ENTRE", "10", "50"}});
    QString gridShot;
    modal.then([&](QDialog &shown) {
        shown.show();
        gridShot = test::saveWindowShot(shown, QStringLiteral("filtro_grade_linhas"));

        EXPECT_EQ(shown.windowTitle(), "Filtro");
        QStringList texts;
        std::map<QString, QRect> headings;
        for (QLabel *label : shown.findChildren<QLabel *>()) {
            if (label->isVisible() && !label->text().isEmpty()) {
                texts << label->text();
                headings[label->text()] = inWindow(label);
            }
        }
        EXPECT_EQ(texts, (QStringList{"Critério de Seleção", "Campo", "Operador", "Valor"}));
        const auto &first = grid.criteriaRow(0);
        // Each heading starts at the same x as the first row's control under it.
        EXPECT_EQ(headings["Campo"].left(), inWindow(first.DBComboBox1).left());
        EXPECT_EQ(headings["Operador"].left(), inWindow(first.DBComboBox2).left());
        EXPECT_EQ(headings["Valor"].left(), inWindow(first.DBEdit1).left());
        EXPECT_LT(headings["Campo"].bottom(), inWindow(first.DBComboBox1).top());
        EXPECT_LT(headings["Critério de Seleção"].bottom(), headings["Campo"].top());

        EXPECT_EQ(first.DBComboBox1->currentText(), "DESCRICAO");
        EXPECT_EQ(first.DBComboBox2->currentText(), "CONTENDO");
        EXPECT_EQ(first.DBEdit1->text(), "ga");
        const auto &second = grid.criteriaRow(1);
        EXPECT_EQ(second.DBComboBox3->currentText(), "OU");
        EXPECT_EQ(second.DBEdit2->text(), "50");
        // There is no third row, so its controls are hidden.
        EXPECT_FALSE(grid.criteriaRow(2).DBComboBox1->isVisible());

        // The body here is the frame that holds the criteria rows.
        expectCloseButtonsAtTheBottomRight(
            shown, shown.findChild<QFrame *>(QStringLiteral("DBCtrlGrid1")));
        closeIfOpen(shown);
    });
    grid.Filtro(list.get());
    EXPECT_FALSE(gridShot.isEmpty());
}

} // namespace

// A condition that calls a suite function changing the session: the dialog's test of the
// condition and the read-only reopening of the list refuse it alike, and the user keeps the
// company the session had.
TEST_F(FilterBuilders, ConditionCannotSwitchTheSessionsCompany)
{
    // The session's company is set to 1 first, so the final read can tell whether the condition's
    // call to switch it took effect.
    db().execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;"));
    auto dialog = filterDialog(QStringLiteral("KORVA.PKG_KORVA.SET_EMPRESA(2) IS NULL"));
    modal.then([](QDialog &shown) {
        click(shown, "B_OK");
        closeIfOpen(shown);
    });
    const QString statement = dialog->Filtro(list.get(), false);
    // As in the sequence case, either the returned statement differs and must fail to open
    // read-only, or the dialog refused the condition with one message naming the function.
    if (statement != list->sqlText()) {
        list->setReadOnly(true);
        list->setSql(statement);
        EXPECT_ANY_THROW(list->Open());
    } else {
        ASSERT_EQ(dialogs.texts().size(), 1);
        EXPECT_TRUE(dialogs.texts().front().contains(QStringLiteral("SET_EMPRESA")))
            << dialogs.texts().front().toStdString();
    }
    db::Query company(db::DataBaseName);
    company.setSql(QStringLiteral("SELECT KORVA.PKG_KORVA.GET_EMPRESA E FROM DUAL"));
    company.Open();
    // The company is still 1 after either path.
    EXPECT_EQ(company.field(0).asInteger(), 1);
}
