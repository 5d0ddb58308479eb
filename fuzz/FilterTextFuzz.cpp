// The filter builders' text checks over any text: the memo's condition check, the
// second-statement check, the ordering list read back and adjusted, and the quoting of user
// values and column names, which must stay one literal or one name whatever the value holds
// (quotes, ';', comment markers).

#include "FuzzInput.h"

#include "framework/SqlText.h"
#include "framework/TF_FiltroGlobal.h"
#include "platform/db/SqlLexer.h"

using namespace korva;

namespace {

// The text is exactly one token of that kind.
bool oneToken(const QString &text, db::SqlToken::Kind kind)
{
    const db::SqlTokens tokens = db::tokenize(text);
    return tokens.size() == 1 && tokens.front().kind == kind && tokens.front().text == text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const fuzz::Fields fields(data, size, 2);
    const QString text = fields.text(0);
    const QString second = fields.text(1);

    // A typed value is bound into a condition as one literal; a column as one name.
    const QString literal = framework::quotedLiteral(text);
    FUZZ_CHECK(oneToken(literal, db::SqlToken::String));
    FUZZ_CHECK(!framework::hasStatementSeparator(literal));
    const QString condition =
        framework::quotedName(second) + QStringLiteral(" LIKE ") + framework::quotedLiteral(text);
    FUZZ_CHECK(!framework::hasStatementSeparator(condition));
    FUZZ_CHECK(oneToken(framework::quotedName(text), db::SqlToken::QuotedIdentifier));

    // A condition the memo's check lets through stays inside its parentheses: only the last
    // token closes the first, and no second statement begins.
    using framework::TF_FiltroGlobal;
    if (TF_FiltroGlobal::conditionProblem(text).isEmpty()) {
        const QString enclosed = TF_FiltroGlobal::enclosedCondition(text);
        const db::SqlTokens tokens = db::tokenize(enclosed);
        FUZZ_CHECK(tokens.front().isOp(u"(") && tokens.back().isOp(u")"));
        int depth = 0;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            if (tokens[i].isOp(u"("))
                ++depth;
            else if (tokens[i].isOp(u")"))
                FUZZ_CHECK(--depth > 0 || i + 1 == tokens.size());
        }
        FUZZ_CHECK(depth == 0);
        FUZZ_CHECK(!framework::hasStatementSeparator(enclosed));
    }

    framework::hasStatementSeparator(text);
    framework::TF_FiltroGlobal::orderingItems(text);
    framework::TF_FiltroGlobal::orderingItems(framework::TF_FiltroGlobal::AjustaOrdem(text));
    framework::TF_FiltroGlobal2::operatorSql(text);
    framework::upperAscii(text);

    const QStringList lines = text.split(u'\n');
    framework::withOrderLine(lines, second);
    framework::toggledDirection(text, second);
    return 0;
}
