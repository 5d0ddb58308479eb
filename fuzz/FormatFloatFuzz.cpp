// FormatFloat takes any display mask (line 1) and any number (line 2, as strtod reads it, so
// "nan", "inf" and 1e308 come too), under the C locale and under Brazilian separators.

#include "FuzzInput.h"

#include "platform/ui/FormatFloat.h"

#include <QLocale>

#include <cstdlib>

using namespace korva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const fuzz::Fields fields(data, size, 2);
    const QString mask = fields.text(0);
    const double value = std::strtod(fields.bytes(1).constData(), nullptr);
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    for (const QLocale &locale : {QLocale::c(), brazil}) {
        QLocale::setDefault(locale);
        ui::FormatFloat(mask, value);
        ui::FormatFloat(mask, -value);
    }
    return 0;
}
