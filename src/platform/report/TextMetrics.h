#pragma once

#include <QFont>
#include <QStringList>

// Text measured the same way for the pagination and for the drawing: fonts sized in pixels of
// a 1200-dots-per-inch grid, whatever the device, so a line breaks at the same word on the
// screen, on paper and in a PDF.
namespace korva::report {

constexpr double UnitsPerInch = 1200.0;
constexpr double UnitsPerMm = UnitsPerInch / 25.4;

QFont deviceFont(const QFont &font); // the font in pixels of the grid
double lineHeight(const QFont &font);  // millimetres from one line to the next
// The lines of a text wrapped at `width` millimetres (breaks at words, and inside a word
// longer than the width); a line break in the text starts a line.
QStringList wrapText(const QString &text, const QFont &font, double width);

} // namespace korva::report
