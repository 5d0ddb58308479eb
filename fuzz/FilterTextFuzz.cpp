// The filter builders' text checks over any text: the second-statement check, the ordering
// list read back and adjusted, and the quoting of user values and column names, which must
// stay one literal or one name whatever the value holds (quotes, ';', comment markers).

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
