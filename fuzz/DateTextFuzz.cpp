// The readers of date and number text: the date edit's dd/mm/yyyy (typed, or put in a field
// edit), and a field's typed access to text a row holds (dates in the module's formats,
// numbers with either separator). Whatever they accept reads back the same from their own
// text form.

#include "FuzzInput.h"

#include "platform/db/DbError.h"
#include "platform/db/ValueText.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"

#include <QLocale>

using namespace korva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::Fields(data, size, 1).text(0);

    if (const std::optional<QDate> date = ui::DateEdit::parse(text); date && date->isValid())
        FUZZ_CHECK(ui::DateEdit::parse(date->toString(QStringLiteral("dd/MM/yyyy"))) == date);

    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    for (const QLocale &locale : {QLocale::c(), brazil}) {
        QLocale::setDefault(locale);
        try {
            const QDateTime value = db::toDateTime(QVariant(text), QStringLiteral("DATA"));
            if (value.isValid())
                FUZZ_CHECK(db::toDateTime(QVariant(db::dateText(value)), QStringLiteral("DATA")) ==
                           value);
        } catch (const db::DbError &) {
        }
        try {
            db::numberText(db::toNumber(QVariant(text), QStringLiteral("VALOR")));
        } catch (const db::DbError &) {
        }
    }
    return 0;
}
