/*
 * Draws a Layout, whose geometry is in millimetres, onto any painter. paintPage scales the painter
 * so each millimetre spans UnitsPerMm painter units, and paintItem draws every band item in those
 * units with fonts from deviceFont. printLayout drives a paged device through paintPage one page
 * at a time. exportPdf first checks that the file can be written, then hands a QPdfWriter to
 * printLayout.
 */
#include "platform/report/Render.h"

#include "platform/report/TextMetrics.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <stdexcept>

namespace korva::report {

namespace {

// Millimetres become painter units; the scale set in paintPage turns these into device pixels.
QRectF units(const QRectF &mm)
{
    return QRectF(mm.x() * UnitsPerMm, mm.y() * UnitsPerMm, mm.width() * UnitsPerMm,
                  mm.height() * UnitsPerMm);
}

void paintItem(QPainter &painter, const PlacedItem &item)
{
    const QRectF rect = units(item.rect);
    switch (item.kind) {
    case PlacedItem::Kind::Line:
        // The pen width is in millimetres, so it is scaled like the geometry.
        painter.setPen(QPen(item.color, item.penWidth * UnitsPerMm));
        painter.drawLine(rect.topLeft(), rect.bottomRight());
        return;
    case PlacedItem::Kind::Rect:
        painter.setPen(QPen(item.color, item.penWidth * UnitsPerMm));
        // An invalid background colour leaves the rectangle unfilled.
        painter.setBrush(item.background.isValid() ? QBrush(item.background) : Qt::NoBrush);
        painter.drawRect(rect);
        return;
    case PlacedItem::Kind::Image: {
        // Scaled into the rectangle, proportions kept, at its top-left corner.
        const QSizeF size = QSizeF(item.image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(rect.topLeft(), size), item.image);
        return;
    }
    case PlacedItem::Kind::Text:
        break;
    }
    // The background goes under the text, across the whole rectangle.
    if (item.background.isValid())
        painter.fillRect(rect, item.background);
    painter.setPen(item.color);
    painter.setFont(deviceFont(item.font));
    // save and restore bound the clip so it does not reach the next item. Pen and font are set
    // before and stay on the painter.
    painter.save();
    // The clip is one unit larger to the right and bottom. IntersectClip keeps any clip the caller
    // set.
    painter.setClipRect(rect.adjusted(0, 0, 1, 1), Qt::IntersectClip);
    if (item.lines.size() <= 1) {
        // A single line uses the item's full alignment, vertical part included.
        painter.drawText(rect, int(item.alignment) | Qt::TextSingleLine, item.text());
    } else {
        // Each memo line gets its own strip of lineHeight, top-aligned, keeping only the
        // horizontal alignment. With a 4 mm line height, the third line starts 8 mm below the top.
        const double step = item.lineHeight * UnitsPerMm;
        const int horizontal = int(item.alignment & Qt::AlignHorizontal_Mask);
        for (qsizetype i = 0; i < item.lines.size(); ++i)
            painter.drawText(QRectF(rect.left(), rect.top() + i * step, rect.width(), step),
                             horizontal | Qt::AlignTop | Qt::TextSingleLine, item.lines.at(i));
    }
    painter.restore();
}

} // namespace

void paintPage(QPainter &painter, const Layout &layout, int index, double dotsPerMm)
{
    // An index outside the layout draws nothing.
    if (index < 0 || index >= layout.pageCount())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The white paper is filled in device pixels, before the scale.
    painter.fillRect(QRectF(QPointF(0, 0), layout.paperSize * dotsPerMm), Qt::white);
    // After this, mm × UnitsPerMm units land on mm × dotsPerMm pixels.
    painter.scale(dotsPerMm / UnitsPerMm, dotsPerMm / UnitsPerMm);
    for (const PlacedBand &band : layout.pages[size_t(index)].bands) {
        // The band's background goes beneath all of its items.
        if (band.background.isValid())
            painter.fillRect(units(band.rect), band.background);
        for (const PlacedItem &item : band.items)
            paintItem(painter, item);
    }
    painter.restore();
}

void printLayout(const Layout &layout, QPagedPaintDevice &device, int from, int to)
{
    // from 0 or below starts at page 1. to 0 or below means the last page, and a larger to is cut
    // to the page count. A from past the last page prints nothing.
    const int first = from > 0 ? from : 1;
    const int last = to > 0 ? std::min(to, layout.pageCount()) : layout.pageCount();
    // The engine's paper is A4; a landscape layout has it on its side.
    device.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), layout.orientation, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    // A painter that cannot begin on the device raises an error and draws nothing.
    if (!painter.begin(&device))
        throw std::runtime_error("Não foi possível iniciar a impressão do relatório.");
    // The horizontal logical DPI serves both axes. At 600 dpi that is about 23.6 dots per
    // millimetre.
    const double dotsPerMm = device.logicalDpiX() / 25.4;
    for (int page = first; page <= last; ++page) {
        // The device already holds the first page, so a new page is started only between pages.
        if (page > first)
            device.newPage();
        // Pages here are 1-based, and paintPage takes a 0-based index.
        paintPage(painter, layout, page - 1, dotsPerMm);
    }
    painter.end();
}

void exportPdf(const Layout &layout, const QString &fileName)
{
    {
        // Opening the file WriteOnly gives QFile's reason when it cannot be written; opening it
        // also empties it. The probe closes at the end of the block, before the writer opens the
        // same file.
        QFile probe(fileName);
        if (!probe.open(QIODevice::WriteOnly))
            throw std::runtime_error(
                QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                    .arg(fileName, probe.errorString())
                    .toStdString());
    }
    QPdfWriter writer(fileName);
    writer.setResolution(600);
    writer.setTitle(layout.title);
    writer.setCreator(QStringLiteral("KORVA - Sistemas Corporativos"));
    // All pages are printed, with the A4 page layout set by printLayout.
    printLayout(layout, writer);
}

} // namespace korva::report
