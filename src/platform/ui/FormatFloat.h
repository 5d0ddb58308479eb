#pragma once

#include <QString>

namespace korva::ui {

// Formats a number by a display mask: literal text around one number pattern made of
// "0" (a digit always shown), "#" (a digit shown when significant), "." (the decimal point)
// and "," (thousands separators, wherever it stands). Up to three sections split by ";" give
// the positive, negative and zero forms; a negative section carries its own sign text.
// Separators are the workstation's. Text in quotes is literal. Examples: "Total:,0" gives
// "Total:1.234"; "#,##0.00" gives "1.234,50"; " ,0.00;- ,0.00" gives "- 3,00" for -3.
QString FormatFloat(const QString &mask, double value);

} // namespace korva::ui
