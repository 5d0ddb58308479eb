// The stop time typed in the closing window ("HH:MM", or anything else a user or an old row
// holds): either no value, or a fraction of a day that reads back as the hours and minutes typed.

#include "FuzzInput.h"

#include "service_orders/OrdemServicoTexts.h"

#include <cmath>

using namespace korva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::Fields(data, size, 1).text(0);
    const std::optional<double> fraction = service_orders::dayFraction(text);
    if (fraction) {
        FUZZ_CHECK(std::isfinite(*fraction) && *fraction >= 0);
        // Only a time made of ASCII digits converts: another script's digits are no time here.
        for (const QChar c : text)
            FUZZ_CHECK(c.isSpace() || c == u':' || (c >= u'0' && c <= u'9'));
        // Back in minutes, as the list shows it: the hours and minutes of the text.
        const qint64 minutes = std::llround(*fraction * 1440);
        const QString shown = service_orders::hoursMinutes(minutes);
        FUZZ_CHECK(service_orders::dayFraction(shown) == fraction);
    }
    return 0;
}
