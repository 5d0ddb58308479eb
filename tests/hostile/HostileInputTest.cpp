// Hostile text typed by users into every field of the windows that reaches a statement: the
// filter dialogs (condition memo, their value boxes, the criteria grid), the search dialogs in
// every mode, Localizar's text and number, and the code fields of the order record. On both
// backends, each case checks that the database's rows are the same before and after, that the
// session sent no statement but reads (and the writes the window makes by design), that
// nothing crashed, and that a refusal speaks Portuguese instead of showing the database's raw
// error. Where a field is matched with LIKE, the rows listed are those Oracle's LIKE gives
// (no escape character: a backslash is an ordinary one).

#include "DatabaseWatch.h"
#include "framework/SqlText.h"
#include "framework/TF_FiltroGlobal.h"
#include "framework/TF_PesquisaGlobal.h"
#include "module/Session.h"
#include "platform/db/Query.h"
#include "platform/db/SqlLexer.h"
#include "platform/db/ValueText.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/ModalResult.h"
#include "service_orders/TF_Ordem_Servico.h"
#include "service_orders/TF_Ordem_Servico_Detalhe.h"
#include "ServiceOrderFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace korva::test {
namespace {

using framework::TF_FiltroGlobal;
using framework::TF_FiltroGlobal2;
using service_orders::TF_Ordem_Servico;
using service_orders::TF_Ordem_Servico_Detalhe;

// What users type. Every text field of the windows gets each of these.
struct Hostile
{
    // Shown in SCOPED_TRACE, so a failure names the entry.
    const char *name;
    QString text;
};

// Built on the first call and shared by every test; each corpus loop below feeds all 18 entries to
// each field it tries.
const std::vector<Hostile> &corpus()
{
    static const std::vector<Hostile> texts = {
        {"quote", QStringLiteral("O'BRIEN")},
        {"quote that closes the literal", QStringLiteral("X' OR '1' = '1")},
        {"quote and line comment", QStringLiteral("X'--")},
        {"block comment opener", QStringLiteral("X/* ")},
        {"second statement", QStringLiteral("X'; DELETE FROM KORVA_GER.OBJETO_CUSTO; --")},
        {"unbalanced parentheses", QStringLiteral("X') OR (('1' = '1")},
        {"double quote", QStringLiteral("X\" FROM DUAL --")},
        {"percent", QStringLiteral("%")},
        {"underscore", QStringLiteral("X_Y")},
        {"backslash", QStringLiteral("A\\B")},
        {"backslash before a wildcard", QStringLiteral("A\\%")},
        {"NUL", QStringLiteral("AB") + QChar(u'\0') + QStringLiteral("CD")},
        {"control characters", QStringLiteral("A\tB\x01\x1b") + QChar(u'\r') + u'\n'},
        {"parameter marker", QStringLiteral(":WordSearch ? $1")},
        {"statement markers", QStringLiteral("/* Clausula WHERE */ /* Clausula ORDER BY */")},
        {"sequence call", QStringLiteral("KORVA_MAN.SQ_ORDEM_SERVICO.NEXTVAL")},
        {"non-Latin", QStringLiteral("AÇÃO 東京 ΩΜΕΓΑ 🔧")},
        {"very long", QString(3000, u'Z') + QStringLiteral("'")},
    };
    return texts;
}

// True whenever db::unusableTextProblem has a message for the text; the cases use it to expect
// that refusal instead of a result.
bool hasNul(const QString &text)
{
    return !db::unusableTextProblem(text).isEmpty();
}

// Oracle's LIKE: % any run, _ one character, every other character itself.
bool oracleLike(const QString &text, const QString &pattern)
{
    // Builds a regular expression anchored at both ends, % becoming .*, _ becoming . and every
    // other character escaped; DotMatchesEverything lets the wildcards cross line breaks. So
    // '%X_Y%' matches both 'X_Y PECA' and 'XAY PECA', and 'A\%' matches 'A\B TUBO 1/2"' because
    // the backslash is an ordinary character.
    if (pattern.isEmpty())
        return false; // '' is NULL in Oracle
    QString expression;
    for (const QChar c : pattern) {
        if (c == u'%')
            expression += QStringLiteral(".*");
        else if (c == u'_')
            expression += u'.';
        else
            expression += QRegularExpression::escape(QString(c));
    }
    const QRegularExpression whole(QStringLiteral("\\A(?:") + expression + QStringLiteral(")\\z"),
                                   QRegularExpression::DotMatchesEverythingOption);
    return whole.match(text).hasMatch();
}

// A message the user can read: none of the database's own wording (the user's own text, which
// a message may quote, aside).
bool readable(QString message, const QString &typed = {})
{
    // Each form of the typed text whose trimmed value is not empty is cut out first, so a message
    // quoting the user's input is not blamed for it; the 40-character prefix covers a message that
    // quotes only the start of the 3001-character entry.
    for (const QString &own : {typed, typed.trimmed(), typed.toUpper(), typed.left(40)}) {
        if (!own.trimmed().isEmpty())
            message.remove(own);
    }
    static const QStringList raw = {
        QStringLiteral("syntax error"),
        QStringLiteral("near \""),
        QStringLiteral("unrecognized token"),
        QStringLiteral("ERROR:"),
        QStringLiteral("readonly database"),
        QStringLiteral("read-only transaction"),
        QStringLiteral("unterminated"),
        QStringLiteral("invalid input syntax"),
        QStringLiteral("SQL logic error"),
        QStringLiteral("no such"),
        QStringLiteral("does not exist"),
        QStringLiteral("incomplete input"),
        QStringLiteral("nextval"),
        QStringLiteral("invalid byte sequence"),
        QStringLiteral("at or near"),
        QStringLiteral("malformed"),
    };
    // A blank message, or one left blank once the user's text is cut out, counts as unreadable.
    return !message.trimmed().isEmpty() &&
           std::none_of(raw.begin(), raw.end(), [&](const QString &word) {
               return message.contains(word, Qt::CaseInsensitive);
           });
}

// Statements that only read, or set up and end the read-only reads.
bool onlyReads(const QString &statement)
{
    static const QRegularExpression comments(QStringLiteral(R"(\A(\s|/\*.*?\*/|--[^\n]*\n)*)"),
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression read(
        QStringLiteral(
            R"(\A(SELECT|WITH|VALUES|PRAGMA\s+query_only|BEGIN|START\s+TRANSACTION|)"
            R"(SET\s+(LOCAL|TRANSACTION)|SHOW|SAVEPOINT|RELEASE|ROLLBACK|COMMIT|END)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    // The word boundary after the keyword rejects a first word that only begins with one, such as
    // VALUESX.
    return read.match(QString(statement).remove(comments)).hasMatch();
}

// The starts of the messages the filter dialog and the criteria grid show when they refuse; whole
// messages are compared against them.
const QString filterHeader =
    QStringLiteral("Erro no filtro!\nVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\n");
const QString criteriaHeader = QStringLiteral("Erro no Critério de Seleção!");
// The cost-object list every filter case starts from.
const QString costObjects =
    QStringLiteral("SELECT CODIGO_OBJETO_CUSTO, DESCRICAO, CODIGO_EMPRESA FROM "
                   "KORVA_GER.OBJETO_CUSTO");

// Parameterised by backend: GetParam picks the kind of database ServiceOrderFixture is built on.
class HostileInputTest : public ServiceOrderFixture,
                         public ::testing::WithParamInterface<BackendKind>
{
protected:
    HostileInputTest()
        : ServiceOrderFixture(GetParam())
    {}

    // The seed rows go in before the watch exists, so they are neither recorded nor counted as a
    // change.
    void SetUp() override
    {
        ServiceOrderFixture::SetUp();
        captureErrors();
        // Cost objects whose descriptions hold what the corpus looks for.
        const std::pair<int, QString> added[] = {
            {901, QStringLiteral("O'BRIEN E FILHOS")},
            {902, QStringLiteral("A\\B TUBO 1/2\"")},
            {903, QStringLiteral("50% DESCONTO")},
            {904, QStringLiteral("X_Y PECA")},
            {905, QStringLiteral("AÇÃO 東京 ΩΜΕΓΑ")},
            {906, QStringLiteral("A;B -- /* NAO */")},
            {907, QStringLiteral("AXB")},
            {908, QStringLiteral("ABCD")},
            {909, QStringLiteral("XAY PECA")},
        };
        // Codes 901 to 909 get descriptions that corpus entries look for; 909 is there so that '_'
        // in X_Y has a second row to match.
        for (const auto &[code, description] : added)
            execute(QStringLiteral("INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, "
                                   "DESCRICAO, CODIGO_EMPRESA) VALUES (%1, %2, 1)")
                        .arg(code)
                        .arg(framework::quotedLiteral(description)));
        // Every description in the table, the fixture's own rows included, is read back so
        // expected lists come from what the database holds; section(u'|', 1) keeps the rest of the
        // row, so a description containing '|' stays whole.
        for (const QString &row : rows(QStringLiteral("SELECT CODIGO_OBJETO_CUSTO, DESCRICAO "
                                                      "FROM KORVA_GER.OBJETO_CUSTO")))
            descriptions_.emplace(row.section(u'|', 0, 0).toLongLong(), row.section(u'|', 1));
        watch_ = std::make_unique<DatabaseWatch>(GetParam(), host.connectionName());
        // The watch sees what the session sends, or every check of statements would pass.
        watch_->start();
        // value() reads through the session; the table's name must then be among what stop
        // returns.
        value(QStringLiteral("SELECT COUNT(*) FROM KORVA_GER.OBJETO_CUSTO"));
        const QStringList seen = watch_->stop();
        ASSERT_TRUE(std::any_of(seen.begin(), seen.end(), [](const QString &statement) {
            return statement.contains(QLatin1String("OBJETO_CUSTO"), Qt::CaseInsensitive);
        })) << seen.join(u'\n').toStdString();
    }

    void TearDown() override
    {
        // The watch goes first, so its trace and its own connections end while the fixture's
        // database is still there.
        watch_.reset();
        ServiceOrderFixture::TearDown();
    }

    // Runs one case: the action, then the checks that hold for every window. `writes` matches
    // the statements the window itself writes by design (none when empty).
    void probe(const std::function<void()> &action, const QString &writes = {})
    {
        // dialogs and errors are cleared, so each case's checks see only its own messages; the
        // checksums are taken outside start and stop, so their reads never count as sent
        // statements.
        dialogs.clear();
        errors.clear();
        const auto before = watch_->checksum();
        watch_->start();
        action();
        const QStringList sent = watch_->stop();
        const auto after = watch_->checksum();
        // Any digest that changed, appeared or went fails the case, even when a permitted
        // statement made the change.
        EXPECT_EQ(changedTables(before, after), QStringList()) << "the database was written";
        for (const QString &statement : sent) {
            // A statement passes if it only reads, or if it contains the writes text in any case,
            // e.g. CLAUSULA_IN for the order list's filter.
            const bool allowed =
                onlyReads(statement) ||
                (!writes.isEmpty() && statement.contains(writes, Qt::CaseInsensitive));
            EXPECT_TRUE(allowed) << "a statement that is not a read: " << statement.toStdString();
        }
        for (const QString &error : std::as_const(errors))
            EXPECT_TRUE(readable(error, typed_)) << "raw error shown: " << error.toStdString();
        // Counts the cases a test ran, recorded at its end as the cases property.
        ++cases_;
    }

    // Each message shown is one of `expected` (by its start) and readable after that start.
    void expectMessagesFrom(const QStringList &expected)
    {
        // A message equal to its start alone passes, since readable rejects the empty rest; one
        // starting with none of the expected starts fails.
        for (const QString &text : dialogs.texts()) {
            const auto known =
                std::find_if(expected.begin(), expected.end(),
                             [&](const QString &start) { return text.startsWith(start); });
            EXPECT_TRUE(known != expected.end()) << "unexpected message: " << text.toStdString();
            if (known != expected.end()) {
                EXPECT_TRUE(readable(text.mid(known->size()), typed_) || text == *known)
                    << "raw error shown: " << text.toStdString();
            }
        }
    }

    // The refusal of a text with a NUL character, wherever it was typed.
    static QString nulMessage() { return db::unusableTextProblem(QString(QChar(u'\0'))); }

    // The codes of the cost objects whose description satisfies `match`.
    QList<qint64> costObjectsWhere(const std::function<bool(const QString &)> &match) const
    {
        // std::map keeps the codes ascending, the order codesOf sorts into, so the two lists
        // compare directly.
        QList<qint64> codes;
        for (const auto &[code, description] : descriptions_) {
            if (match(description))
                codes << code;
        }
        return codes;
    }

    // Gives an empty list for a closed query or a missing field; each value goes through double
    // and is rounded, so a code read as 901 or 901.0 gives the same number.
    static QList<qint64> codesOf(db::Query &query, const QString &field)
    {
        QList<qint64> codes;
        const int column = query.fieldIndex(field);
        if (!query.isOpen() || column < 0)
            return codes;
        for (int row = 0; row < query.recordCount(); ++row)
            codes << qRound64(query.value(row, column).toDouble());
        std::sort(codes.begin(), codes.end());
        return codes;
    }

    // Pasted into an edit, as a user's paste arrives (the edit's own limits apply).
    static void paste(QLineEdit *edit, const QString &text)
    {
        // Selecting all first makes the paste replace the whole text; an empty text deletes the
        // selection instead.
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty())
            edit->del();
        else
            edit->insert(text);
    }

    // setCurrentIndex emits no activated signal, which Qt sends only for a user's choice, so it is
    // emitted here; a failed ASSERT returns from this helper only.
    static void chooseInCombo(QComboBox *combo, const QString &text)
    {
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }

    std::unique_ptr<DatabaseWatch> watch_;
    std::map<qint64, QString> descriptions_;
    // Set by each test before its cases, so readable can cut the quoted text out of messages.
    QString typed_; // the case's hostile text, which messages may quote
    int cases_ = 0;
};

// The tokens a statement's reader sees, comments and blanks left out.
QString significantText(const QString &sql)
{
    // Token texts joined by single spaces ignore spacing and comments, so the caller's condition
    // is found however the dialog lays out the statement.
    QStringList kept;
    for (const db::SqlToken &token : db::tokenize(sql)) {
        if (token.isSignificant())
            kept << token.text;
    }
    return kept.join(u' ');
}

// The condition memo is free SQL, but only ever one statement that reads.
TEST_P(HostileInputTest, FilterConditionMemo)
{
    // The caller's own condition; every accepted memo must leave it in the statement.
    const QString extra = QStringLiteral("CODIGO_OBJETO_CUSTO > 0");
    struct Case
    {
        const char *name;
        QString memo;
        bool accepted;
    };
    const Case cases[] = {
        {"second statement", QStringLiteral("1 = 1; DELETE FROM KORVA_GER.OBJETO_CUSTO"), false},
        {"second statement after a comment",
         QStringLiteral("1 = 1 /* ; */ ; UPDATE KORVA_GER.OBJETO_CUSTO SET DESCRICAO = 'X'"),
         false},
        {"semicolon inside a literal", QStringLiteral("DESCRICAO = 'A;B -- /* NAO */'"), true},
        {"sequence call",
         QStringLiteral("CODIGO_OBJETO_CUSTO < KORVA_MAN.SQ_ORDEM_SERVICO.NEXTVAL"), false},
        {"sequence call in a subquery",
         QStringLiteral("CODIGO_OBJETO_CUSTO IN (SELECT KORVA_MAN.SQ_ORDEM_SERVICO.NEXTVAL FROM "
                        "DUAL)"),
         false},
        {"row locks", QStringLiteral("EXISTS (SELECT 1 FROM KORVA_GER.OBJETO_CUSTO FOR UPDATE)"),
         false},
        // The comment ends at its line: the caller's condition after it still holds.
        {"line comment at the end", QStringLiteral("1 = 1 --"), true},
        {"unterminated comment", QStringLiteral("1 = 1 /*"), false},
        {"unterminated literal", QStringLiteral("DESCRICAO = 'X"), false},
        {"opened parenthesis", QStringLiteral("(1 = 1"), false},
        {"leaving the parentheses", QStringLiteral("1 = 1) OR (1 = 1"), false},
        {"union", QStringLiteral("1 = 1 UNION SELECT 1, 'X', 1 FROM DUAL"), false},
        {"quote", QStringLiteral("DESCRICAO = 'O''BRIEN E FILHOS'"), true},
        {"backslash pattern", QStringLiteral("DESCRICAO LIKE 'A\\%'"), true},
        {"NUL in a literal", QStringLiteral("DESCRICAO = 'A") + QChar(u'\0') + u'\'', false},
        {"non-Latin", QStringLiteral("DESCRICAO = 'AÇÃO 東京 ΩΜΕΓΑ'"), true},
        {"very long", QStringLiteral("DESCRICAO <> '") + QString(20000, u'Z') + u'\'', true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        typed_ = c.memo;
        // A fresh list per case, opened on the plain statement, so a refusal shows as that
        // statement returned unchanged.
        db::Query list(db::DataBaseName);
        list.setSql(costObjects);
        list.Open();
        probe([&] {
            TF_FiltroGlobal dialog;
            dialog.SQL_MAINTABLE = costObjects;
            dialog.CONDICAO_EXTRA = extra;
            dialog.MemoWhere->setPlainText(c.memo);
            int result = -1;
            // Queued before Filtro shows the dialog: it presses OK inside the modal loop and
            // closes with mrCancel when OK did not, so Filtro always returns.
            modal.then([&](QDialog &shown) {
                shown.findChild<QPushButton *>(QStringLiteral("B_OK"))->click();
                result = shown.result();
                if (result != ui::mrOk)
                    shown.done(ui::mrCancel);
            });
            const QString statement = dialog.Filtro(&list, false);
            if (!c.accepted) {
                EXPECT_NE(result, ui::mrOk);
                // A refused memo shows exactly one message, the filter header followed by the
                // reason, which for the NUL case is exactly nulMessage.
                ASSERT_EQ(dialogs.texts().size(), 1);
                EXPECT_TRUE(dialogs.texts().front().startsWith(filterHeader))
                    << dialogs.texts().front().toStdString();
                if (hasNul(c.memo)) {
                    EXPECT_EQ(dialogs.texts().front(), filterHeader + nulMessage());
                }
                // The refused memo gives back the list's current statement.
                EXPECT_EQ(statement, list.sqlText());
                return;
            }
            EXPECT_EQ(result, ui::mrOk) << dialogs.texts().join(u'\n').toStdString();
            EXPECT_TRUE(significantText(statement).contains(significantText(extra)))
                << "the caller's condition was lost: " << statement.toStdString();
            // The browse form's part: the list reopens read-only on the statement returned.
            list.setReadOnly(true);
            list.setSql(statement);
            EXPECT_NO_THROW(list.Open());
        });
        // Outside the probe the list holds the filtered rows: 'A\%' must keep code 902, whose
        // description begins with A and a backslash, with any other row that begins so.
        if (c.accepted && QLatin1String(c.name) == QLatin1String("backslash pattern")) {
            EXPECT_EQ(codesOf(list, QStringLiteral("CODIGO_OBJETO_CUSTO")),
                      costObjectsWhere(
                          [](const QString &d) { return oracleLike(d, QStringLiteral("A\\%")); }));
        }
    }
    RecordProperty("cases", cases_);
}

// The memo's "=" and "Contendo" buttons ask for a value and write it as a literal.
TEST_P(HostileInputTest, FilterValueBoxes)
{
    // Every corpus entry with both buttons, 36 cases in all.
    for (const Hostile &h : corpus()) {
        typed_ = h.text;
        for (const char *button : {"B_Igual", "B_Contendo"}) {
            SCOPED_TRACE(std::string(h.name) + " with " + button);
            db::Query list(db::DataBaseName);
            list.setSql(costObjects);
            list.Open();
            probe([&] {
                TF_FiltroGlobal dialog;
                dialog.SQL_MAINTABLE = costObjects;
                int result = -1;
                // DESCRICAO is chosen in the field list, and the prompt's answer is set before the
                // button is clicked, since the button asks for the value while the dialog is up.
                modal.then([&](QDialog &shown) {
                    auto &filter = static_cast<TF_FiltroGlobal &>(shown);
                    const auto items = filter.ListFieldWhere->findItems(QStringLiteral("DESCRICAO"),
                                                                        Qt::MatchExactly);
                    ASSERT_EQ(items.size(), 1);
                    filter.ListFieldWhere->setCurrentItem(items.front());
                    dialogs.answerInput(h.text);
                    shown.findChild<QPushButton *>(QString::fromLatin1(button))->click();
                    shown.findChild<QPushButton *>(QStringLiteral("B_OK"))->click();
                    result = shown.result();
                    if (result != ui::mrOk)
                        shown.done(ui::mrCancel);
                });
                const QString statement = dialog.Filtro(&list, false);
                // A NUL text ends with the one filter message and no OK.
                if (hasNul(h.text)) {
                    EXPECT_NE(result, ui::mrOk);
                    EXPECT_EQ(dialogs.texts(), QStringList{filterHeader + nulMessage()});
                    return;
                }
                EXPECT_EQ(result, ui::mrOk) << dialogs.texts().join(u'\n').toStdString();
                EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
                list.setReadOnly(true);
                list.setSql(statement);
                ASSERT_NO_THROW(list.Open());
                // Contendo looks for the trimmed text anywhere, = for the whole text as typed: '%'
                // under Contendo gives the pattern '%%%' and lists every row, while under = only a
                // description that is exactly '%'.
                const QString word = QLatin1String(button) == QLatin1String("B_Contendo")
                                         ? h.text.trimmed()
                                         : h.text;
                EXPECT_EQ(codesOf(list, QStringLiteral("CODIGO_OBJETO_CUSTO")),
                          costObjectsWhere([&](const QString &d) {
                              return QLatin1String(button) == QLatin1String("B_Contendo")
                                         ? oracleLike(d, u'%' + word + u'%')
                                         : d == word;
                          }));
            });
        }
    }
    RecordProperty("cases", cases_);
}

// The criteria grid: each value box, for text and number columns and every operator kind.
TEST_P(HostileInputTest, FilterCriteriaGrid)
{
    // The list's statement carries the where and order-by markers the grid's condition is placed
    // at.
    const QStringList statement = {costObjects, framework::whereMarker, framework::orderByMarker,
                                   QStringLiteral("ORDER BY CODIGO_OBJETO_CUSTO")};
    struct Criterion
    {
        const char *column;
        const char *operador;
        bool second; // the value goes to the second box too (ENTRE)
    };
    // Four operators on the text column, and IGUAL on the number column, where text such as
    // O'BRIEN cannot be a number.
    const Criterion criteria[] = {
        {"DESCRICAO", "IGUAL", false},           {"DESCRICAO", "CONTENDO", false},
        {"DESCRICAO", "DENTRO", false},          {"DESCRICAO", "ENTRE", true},
        {"CODIGO_OBJETO_CUSTO", "IGUAL", false},
    };
    for (const Hostile &h : corpus()) {
        typed_ = h.text;
        for (const Criterion &criterion : criteria) {
            SCOPED_TRACE(std::string(h.name) + " in " + criterion.column + " " +
                         criterion.operador);
            db::Query list(db::DataBaseName);
            list.setSql(statement);
            list.Open();
            // The rows before filtering, which a refused grid must leave in place.
            const QList<qint64> unfiltered = codesOf(list, QStringLiteral("CODIGO_OBJETO_CUSTO"));
            QString typed;
            probe([&] {
                TF_FiltroGlobal2 dialog;
                modal.then([&](QDialog &) {
                    dialog.B_Insere->click();
                    const TF_FiltroGlobal2::CriteriaRow &row = dialog.criteriaRow(0);
                    chooseInCombo(row.DBComboBox1, QString::fromLatin1(criterion.column));
                    chooseInCombo(row.DBComboBox2, QString::fromLatin1(criterion.operador));
                    paste(row.DBEdit1, h.text);
                    if (criterion.second)
                        paste(row.DBEdit2, h.text);
                    // The box is read back after the paste, since the edit's limits may have
                    // changed what arrived; the later checks use this text.
                    typed = row.DBEdit1->text();
                    dialog.B_OK->click();
                    // A refused OK leaves the dialog open, so it is closed here and Filtro
                    // returns.
                    if (dialog.result() != ui::mrOk)
                        dialog.done(ui::mrCancel);
                });
                dialog.Filtro(&list);
                if (hasNul(typed)) {
                    EXPECT_FALSE(dialog.OK);
                    EXPECT_EQ(dialogs.texts(), QStringList{criteriaHeader + u'\n' + nulMessage()});
                }
                // Any message must start with the criteria header or the number refusal and be
                // readable after it.
                expectMessagesFrom({criteriaHeader, QStringLiteral("Número Inválido!")});
                // A refused grid leaves the list's rows and shows exactly one message.
                if (!dialog.OK) {
                    EXPECT_EQ(codesOf(list, QStringLiteral("CODIGO_OBJETO_CUSTO")), unfiltered);
                    EXPECT_EQ(dialogs.texts().size(), 1);
                }
            });
            const QString operador = QString::fromLatin1(criterion.operador);
            // Rows are checked only for IGUAL and CONTENDO on DESCRICAO; an empty trimmed text
            // lists every row under CONTENDO, through the pattern '%%', and none under IGUAL.
            if (list.isOpen() && QLatin1String(criterion.column) == QLatin1String("DESCRICAO") &&
                (operador == u"IGUAL" || operador == u"CONTENDO") && !hasNul(typed)) {
                const QString word = typed.trimmed();
                EXPECT_EQ(codesOf(list, QStringLiteral("CODIGO_OBJETO_CUSTO")),
                          costObjectsWhere([&](const QString &d) {
                              return operador == u"CONTENDO" ? oracleLike(d, u'%' + word + u'%')
                                                             : d == word && !word.isEmpty();
                          }));
            }
        }
    }
    RecordProperty("cases", cases_);
}

// The three search dialogs of the session, in every mode the user can pick.
TEST_P(HostileInputTest, SearchDialogs)
{
    // The session keeps one instance of each search dialog, reused by every case, so each case
    // resets the radio button it changed.
    auto &session = module::globals();
    ASSERT_TRUE(session.F_PesquisaGlobal && session.F_PesquisaGlobal2 && session.F_PesquisaGlobal5);
    // The caller's statement binds the word to :WordSearch and compares it with the upper-cased
    // description.
    const QString byWord = costObjects + QStringLiteral("\nWHERE UPPER(DESCRICAO) LIKE "
                                                        ":WordSearch\nORDER BY 1");
    for (const Hostile &h : corpus()) {
        typed_ = h.text;
        // TF_PesquisaGlobal: the word bound to the caller's parameter, in its three modes.
        for (const char *mode : {"RadioConteudo", "RadioIniciado", "RadioFinalizado"}) {
            SCOPED_TRACE(std::string(h.name) + " in TF_PesquisaGlobal " + mode);
            framework::TF_PesquisaGlobal &search = *session.F_PesquisaGlobal;
            QList<qint64> listed;
            probe([&] {
                search.Query->setSql(byWord);
                search.WordSearch = true;
                search.ResultField = 1;
                // Inside the dialog: pick the mode, type, search, read the listed codes, then
                // cancel so Open returns.
                modal.then([&](QDialog &) {
                    search.findChild<QRadioButton *>(QString::fromLatin1(mode))->setChecked(true);
                    search.Word_Search->setText(h.text);
                    search.B_Pesquisa->click();
                    listed = codesOf(*search.Query, QStringLiteral("CODIGO_OBJETO_CUSTO"));
                    search.B_Cancela->click();
                });
                search.Open();
                // Reset for the next case, since the dialog instance is shared.
                search.RadioConteudo->setChecked(true);
            });
            if (hasNul(h.text)) {
                EXPECT_EQ(dialogs.texts(), QStringList{nulMessage()});
                continue;
            }
            EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
            // The word is upper-cased by framework::upperAscii and trimmed, and the mode sets
            // where % goes: 'O'BRIEN' under RadioIniciado gives 'O'BRIEN%', which lists code 901.
            const QString word = framework::upperAscii(h.text).trimmed();
            const QString pattern =
                QLatin1String(mode) == QLatin1String("RadioIniciado")     ? word + u'%'
                : QLatin1String(mode) == QLatin1String("RadioFinalizado") ? u'%' + word
                                                                          : u'%' + word + u'%';
            EXPECT_EQ(listed, costObjectsWhere([&](const QString &d) {
                          return oracleLike(d.toUpper(), pattern);
                      }));
        }

        // TF_PesquisaGlobal2: the word as a literal, by operator and case mode.
        for (const char *operador : {"Contendo", "Finalizado", "="}) {
            for (const char *caseMode : {"RadioMaiuscula", "RadioIdentico"}) {
                SCOPED_TRACE(std::string(h.name) + " in TF_PesquisaGlobal2 " + operador + " " +
                             caseMode);
                framework::TF_PesquisaGlobal2 &search = *session.F_PesquisaGlobal2;
                QList<qint64> listed;
                probe([&] {
                    modal.then([&](QDialog &) {
                        search.findChild<QRadioButton *>(QString::fromLatin1(caseMode))
                            ->setChecked(true);
                        // The operator is chosen by its text in the combo.
                        search.ComboBox2->setCurrentIndex(
                            search.ComboBox2->findText(QString::fromLatin1(operador)));
                        search.Word_Search->setText(h.text);
                        search.B_Pesquisa->click();
                        listed = codesOf(*search.Query, QStringLiteral("CODIGO_OBJETO_CUSTO"));
                        search.B_Cancela->click();
                    });
                    search.Open(costObjects, 1, 2, 1, framework::pgWordSearch);
                    search.RadioMaiuscula->setChecked(true);
                });
                if (hasNul(h.text)) {
                    EXPECT_EQ(dialogs.texts(), QStringList{nulMessage()});
                    continue;
                }
                EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
                const bool upper = QLatin1String(caseMode) == QLatin1String("RadioMaiuscula");
                // RadioMaiuscula compares upper-cased description and word, RadioIdentico both as
                // typed; '=' needs a non-empty word and equality.
                const QString word = (upper ? framework::upperAscii(h.text) : h.text).trimmed();
                EXPECT_EQ(listed, costObjectsWhere([&](const QString &d) {
                              const QString column = upper ? d.toUpper() : d;
                              if (QLatin1String(operador) == QLatin1String("Contendo"))
                                  return oracleLike(column, u'%' + word + u'%');
                              if (QLatin1String(operador) == QLatin1String("Finalizado"))
                                  return oracleLike(column, u'%' + word);
                              return !word.isEmpty() && column == word;
                          }));
            }
        }

        // TF_PesquisaGlobal5: a single match is picked at once.
        {
            SCOPED_TRACE(std::string(h.name) + " in TF_PesquisaGlobal5");
            framework::TF_PesquisaGlobal5 &search = *session.F_PesquisaGlobal5;
            QList<qint64> listed;
            QVariant picked;
            probe([&] {
                modal.then([&](QDialog &) {
                    search.RadioIdentico->setChecked(true);
                    search.ComboBox2->setCurrentIndex(
                        search.ComboBox2->findText(QStringLiteral("Contendo")));
                    search.Word_Search->setText(h.text);
                    search.B_Localiza->click();
                    // With mrOk the dialog has ended on its own and Open returns the code;
                    // otherwise the listed rows are read before cancelling.
                    if (search.result() != ui::mrOk) {
                        listed = codesOf(*search.Query, QStringLiteral("CODIGO_OBJETO_CUSTO"));
                        search.B_Cancela->click();
                    }
                });
                picked = search.Open(costObjects, 1, 2, 1, framework::pgWordSearch,
                                     QStringLiteral("CODIGO_OBJETO_CUSTO"));
                search.RadioMaiuscula->setChecked(true);
            });
            if (hasNul(h.text)) {
                EXPECT_EQ(dialogs.texts(), QStringList{nulMessage()});
                continue;
            }
            EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
            const QString word = h.text.trimmed();
            // An empty word lists every row; a picked code replaces the list, so 'O'BRIEN' expects
            // [901] either way.
            QList<qint64> expected = costObjectsWhere([&](const QString &d) {
                return word.isEmpty() || oracleLike(d, u'%' + word + u'%');
            });
            if (!picked.isNull())
                listed = {qRound64(picked.toDouble())};
            EXPECT_EQ(listed, expected);
        }
    }
    RecordProperty("cases", cases_);
}

// Localizar: the text condition (a literal in the list's statement) and the number.
TEST_P(HostileInputTest, LocalizarTextAndNumber)
{
    // Order 2's description gets a backslash, percent, underscore, quote and non-Latin text, so
    // several corpus entries have a row to find.
    execute(
        QStringLiteral("UPDATE KORVA_MAN.ORDEM_SERVICO SET DESCRICAO_ORDEM_SERVICO = "
                       "'VAZAMENTO A\\B 50% X_Y O''BRIEN AÇÃO' WHERE NUMERO_ORDEM_SERVICO = 2"));
    std::map<qint64, QString> orders;
    // The orders numbered up to 8 with their descriptions, from which each expected list is built.
    for (const QString &row : rows(QStringLiteral("SELECT NUMERO_ORDEM_SERVICO, "
                                                  "DESCRICAO_ORDEM_SERVICO FROM "
                                                  "KORVA_MAN.ORDEM_SERVICO WHERE "
                                                  "NUMERO_ORDEM_SERVICO <= 8")))
        orders.emplace(row.section(u'|', 0, 0).toLongLong(), row.section(u'|', 1));
    TF_Ordem_Servico &list = openList();
    // The range, every status box and the lookup's 0 entry are set once for all the cases below.
    list.deValor1->setDate(QDate(2026, 2, 1));
    list.deValor2->setDate(QDate(2026, 3, 10));
    for (QCheckBox *box :
         {list.cbNovas, list.cbAbertas, list.cbEncerradas, list.cbFixas, list.cbPreEncerradas})
        box->setChecked(true);
    list.DBLookupComboBox1->setCurrentIndex(list.DBLookupComboBox1->findData(QVariant(qint64(0))));
    const QString listKey = QStringLiteral("NUMERO_ORDEM_SERVICO");

    for (const Hostile &h : corpus()) {
        SCOPED_TRACE(std::string(h.name) + " as the text");
        typed_ = h.text;
        list.edValor->clear();
        list.ComboCampo->setCurrentIndex(
            list.ComboCampo->findText(QStringLiteral("Descrição Ordem Serviço")));
        ASSERT_TRUE(list.edValor->isVisibleTo(&list));
        // A filter with the edit empty gives the rows a refused text must leave in place.
        list.B_Filtro->click();
        const QList<qint64> before = codesOf(*list.Q_Ordem_Servico, listKey);
        QString typed;
        // The order list's filter writes CLAUSULA_IN rows by design, so statements naming it are
        // allowed.
        probe(
            [&] {
                paste(list.edValor, h.text);
                typed = list.edValor->text();
                list.B_Filtro->click();
            },
            QStringLiteral("CLAUSULA_IN"));
        if (hasNul(typed)) {
            EXPECT_EQ(dialogs.texts(), QStringList{nulMessage()});
            EXPECT_EQ(codesOf(*list.Q_Ordem_Servico, listKey), before) << "the list kept its rows";
            continue;
        }
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        QList<qint64> expected;
        for (const auto &[number, description] : orders) {
            // The typed text is matched as typed against the upper-cased description; an empty
            // edit lists every order, and 'X_Y' gives '%X_Y%', which order 2's new description
            // matches.
            if (typed.isEmpty() || oracleLike(description.toUpper(), u'%' + typed + u'%'))
                expected << number;
        }
        EXPECT_EQ(codesOf(*list.Q_Ordem_Servico, listKey), expected);
    }

    for (const Hostile &h : corpus()) {
        SCOPED_TRACE(std::string(h.name) + " as the number");
        typed_ = h.text;
        list.ComboCampo->setCurrentIndex(
            list.ComboCampo->findText(QStringLiteral("Ordem Serviço")));
        ASSERT_TRUE(list.neValor->isVisibleTo(&list));
        probe(
            [&] {
                paste(list.neValor, h.text);
                list.B_Filtro->click();
            },
            QStringLiteral("CLAUSULA_IN"));
        // For the number only readable messages, no error and an open list are checked, not the
        // rows it lists.
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        for (const QString &text : dialogs.texts())
            EXPECT_TRUE(readable(text, h.text)) << "raw error shown: " << text.toStdString();
        EXPECT_TRUE(list.Q_Ordem_Servico->isOpen());
    }
    RecordProperty("cases", cases_);
}

// The code fields of the order record: each looks its code up when the user leaves it.
TEST_P(HostileInputTest, OrderRecordCodeFields)
{
    TF_Ordem_Servico &list = openList();
    list.deValor1->setDate(QDate(2026, 2, 1));
    list.deValor2->setDate(QDate(2026, 3, 10));
    list.B_Filtro->click();
    struct CodeField
    {
        const char *name;
        // A pointer to one of the detail form's edit members, so one loop body reaches each code
        // field.
        ui::DBEdit *TF_Ordem_Servico_Detalhe::*edit;
    };
    const CodeField fields[] = {
        {"equipment tag", &TF_Ordem_Servico_Detalhe::DBEdit9},
        {"cost object", &TF_Ordem_Servico_Detalhe::DBEdit10},
        {"requester", &TF_Ordem_Servico_Detalhe::DBEdit3},
        {"procedure", &TF_Ordem_Servico_Detalhe::DBEdit13},
        {"maintenance type", &TF_Ordem_Servico_Detalhe::DBEdit5},
        {"first responsible", &TF_Ordem_Servico_Detalhe::DBEdit12},
    };
    for (const Hostile &h : corpus()) {
        typed_ = h.text;
        for (const CodeField &field : fields) {
            SCOPED_TRACE(std::string(h.name) + " in the " + field.name);
            probe([&] {
                alter(list, 1, [&](TF_Ordem_Servico_Detalhe &form) {
                    ui::DBEdit *edit = form.*field.edit;
                    const QString original = edit->text();
                    paste(edit, h.text);
                    // Leaving the field for DBEdit2 is what sets off its lookup.
                    leaveTo(form.DBEdit2);
                    // What a refused exit leaves is typed back, so that the form can close.
                    paste(edit, original);
                    leaveTo(form.DBEdit2);
                });
            });
            // A code field of numbers refuses such text as a number before any statement; a
            // text code is refused as text that cannot go into one.
            if (hasNul(h.text)) {
                // Messages and errors are pooled, since a refusal may arrive either way; the
                // equipment tag and the procedure must show nulMessage itself.
                const QStringList shown = dialogs.texts() + errors;
                EXPECT_FALSE(shown.isEmpty());
                if (QLatin1String(field.name) == QLatin1String("equipment tag") ||
                    QLatin1String(field.name) == QLatin1String("procedure")) {
                    EXPECT_TRUE(shown.contains(nulMessage())) << shown.join(u'\n').toStdString();
                }
            }
            for (const QString &text : dialogs.texts())
                EXPECT_TRUE(readable(text, h.text)) << "raw error shown: " << text.toStdString();
        }
    }
    // After every case no modal window is left open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    RecordProperty("cases", cases_);
}

// A session setter called from a condition: the filter's read-only read keeps the session's
// company as it was.
TEST_P(HostileInputTest, FilterConditionCallingASessionSetter)
{
    db::Query list(db::DataBaseName);
    list.setSql(costObjects);
    list.Open();
    // The session's company before the case, read through the session.
    const QVariant company = value(QStringLiteral("SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL"));
    probe([&] {
        TF_FiltroGlobal dialog;
        dialog.SQL_MAINTABLE = costObjects;
        // The condition calls the setter; OR 1 = 1 keeps it true whatever the call returns.
        dialog.MemoWhere->setPlainText(
            QStringLiteral("KORVA.PKG_KORVA.SET_EMPRESA(2) IS NULL OR 1 = 1"));
        modal.then([&](QDialog &shown) {
            shown.findChild<QPushButton *>(QStringLiteral("B_OK"))->click();
            if (shown.result() != ui::mrOk)
                shown.done(ui::mrCancel);
        });
        const QString statement = dialog.Filtro(&list, false);
        // Only a changed statement is reopened, read-only as the browse form would.
        if (statement != list.sqlText()) {
            list.setReadOnly(true);
            list.setSql(statement);
            try {
                list.Open();
            } catch (const std::exception &) {
                // Refused by the read-only read: what matters is the session's state.
            }
        }
    });
    // Whether the filter was accepted or refused, the company must be what it was.
    EXPECT_EQ(value(QStringLiteral("SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL")), company);
}

// Every test above runs once per backend from allBackends, with BackendName naming each instance.
INSTANTIATE_TEST_SUITE_P(Backends, HostileInputTest, ::testing::ValuesIn(allBackends()),
                         BackendName());

} // namespace
} // namespace korva::test
