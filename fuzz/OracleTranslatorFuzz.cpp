// Any statement either translates or is refused with a DbError naming the construct; nothing
// else may come out of the translator. Built once per dialect (KORVA_FUZZ_POSTGRES).

#include "FuzzInput.h"

#include "platform/db/DbError.h"
#include "platform/db/OracleTranslator.h"

using namespace korva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString sql = fuzz::Fields(data, size, 1).text(0);
#ifdef KORVA_FUZZ_POSTGRES
    const db::Dialect &dialect = db::postgresDialect();
#else
    const db::Dialect &dialect = db::sqliteDialect();
#endif
    // A translator per input: its cache would otherwise hold every input of the run.
    db::OracleTranslator translator(dialect);
    try {
        const auto translation = translator.translate(sql);
        FUZZ_CHECK(translation != nullptr);
        for (const db::BackendStatement &statement : translation->statements) {
            FUZZ_CHECK(statement.typedParameters.empty() ||
                       statement.typedParameters.size() == size_t(statement.parameters.size()));
        }
        // The cache answers the same text with the same translation.
        FUZZ_CHECK(translator.translate(sql) == translation);
    } catch (const db::DbError &error) {
        FUZZ_CHECK(!QString::fromUtf8(error.what()).isEmpty());
    }
    return 0;
}
