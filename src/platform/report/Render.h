#pragma once

#include "platform/report/Layout.h"

#include <QString>

class QPainter;
class QPagedPaintDevice;

// One drawing of a laid-out report for every destination: the viewer, the printer, a PDF.
namespace korva::report {

// Draws page `index` (0-based) with the painter's origin at the paper's top-left corner and
// `dotsPerMm` device pixels per millimetre; the paper is white.
void paintPage(QPainter &painter, const Layout &layout, int index, double dotsPerMm);

// Sends pages `from` to `to` (1-based, inclusive; 0 for all) to a paged device (a QPrinter,
// a QPdfWriter) set to the layout's paper and orientation, without margins of its own.
// Throws std::runtime_error when the device cannot be painted on.
void printLayout(const Layout &layout, QPagedPaintDevice &device, int from = 0, int to = 0);

// Writes the layout to a PDF file; throws std::runtime_error when it cannot be written.
void exportPdf(const Layout &layout, const QString &fileName);

} // namespace korva::report
