// The lexer splits any text, whole: the tokens rebuild the text exactly, none is empty, and a
// parameter token names a parameter that parameterNames finds.

#include "FuzzInput.h"

#include "platform/db/SqlLexer.h"

#include <QStringList>

using namespace korva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString sql = fuzz::Fields(data, size, 1).text(0);
    const db::SqlTokens tokens = db::tokenize(sql);
    FUZZ_CHECK(db::joinTokens(tokens) == sql);
    for (const db::SqlToken &token : tokens)
        FUZZ_CHECK(!token.text.isEmpty());

    const QStringList names = db::parameterNames(sql);
    for (const db::SqlToken &token : tokens) {
        if (token.kind == db::SqlToken::Parameter && !token.parameterName().isEmpty())
            FUZZ_CHECK(names.contains(token.parameterName(), Qt::CaseInsensitive));
    }
    return 0;
}
