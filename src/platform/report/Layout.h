#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <vector>

namespace korva::report {

enum class BandKind;

// What a report's pagination produced: pages of placed bands whose every text is resolved.
// Geometry is millimetres from the paper's top-left corner.
struct PlacedItem
{
    enum class Kind { Text, Image, Line, Rect };

    Kind kind = Kind::Text;
    QRectF rect;
    QStringList lines; // Text: one entry per line drawn (a memo's share of its lines)
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color = Qt::black;
    QColor background;
    QImage image;
    double penWidth = 0.2;
    double lineHeight = 0; // Text of several lines (a memo's): millimetres between them

    QString text() const { return lines.join(u'\n'); }
};

struct PlacedBand
{
    BandKind kind;
    QString name;
    QRectF rect;
    QColor background;
    int row = -1;      // the source row of a detail band, -1 for others
    int depth = 0;     // 0 for the report's own bands, 1 inside a sub-report, and so on
    bool continued = false; // the rest of a band split by a page break
    std::vector<PlacedItem> items;

    QStringList texts() const; // every text item, in placing order
};

struct Page
{
    std::vector<PlacedBand> bands;

    QStringList texts() const; // the texts of every band, top to bottom
    // The bands of one kind, in order.
    std::vector<const PlacedBand *> bandsOf(BandKind kind) const;
};

struct Layout
{
    QString title;
    QSizeF paperSize; // millimetres
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QDateTime printedAt;
    std::vector<Page> pages;

    int pageCount() const { return int(pages.size()); }
};

} // namespace korva::report
