/*
 * Builds report definitions of bands, elements, groups and sub-reports, and lays them out into
 * pages. Every Band::add method goes through addText and then changes the kind, so all elements
 * start from the same defaults. Report::layout runs a Paginator over the root report's rows. It
 * places headers and footers when group keys change, moves flowing bands to a new page when they
 * pass the page footer's top, and splits bands with memos across pages. It also recurses into
 * sub-reports. Page numbers and counts are unknown while placing, so system-data items are
 * recorded and filled in once every page exists.
 */
#include "platform/report/Report.h"

#include "platform/report/TextMetrics.h"

#include <QPageSize>

#include <algorithm>
#include <map>

#include <cmath>
#include <stdexcept>

namespace korva::report {

// ---------------------------------------------------------------------------------------
// Bands and the report

Element &Band::addText(const QRectF &rect, const QString &text, const QFont &font,
                       Qt::Alignment alignment)
{
    Element e;
    e.kind = Element::Kind::Text;
    e.rect = rect;
    e.text = text;
    e.font = font;
    e.alignment = alignment;
    elements.push_back(std::move(e));
    return elements.back();
}

Element &Band::addField(const QRectF &rect, const QString &field, const QFont &font,
                        Qt::Alignment alignment)
{
    // Rectangle, font and alignment come from addText; only the kind and the field change.
    Element &e = addText(rect, {}, font, alignment);
    e.kind = Element::Kind::Field;
    e.field = field;
    return e;
}

Element &Band::addMemo(const QRectF &rect, const QString &field, const QFont &font)
{
    // A memo is always aligned left and top, whatever the caller might want.
    Element &e = addText(rect, {}, font, Qt::AlignLeft | Qt::AlignTop);
    e.kind = Element::Kind::Memo;
    e.field = field;
    return e;
}

Element &Band::addSystemData(const QRectF &rect, SystemData data, const QFont &font,
                             Qt::Alignment alignment)
{
    Element &e = addText(rect, {}, font, alignment);
    e.kind = Element::Kind::System;
    e.system = data;
    return e;
}

Element &Band::addImage(const QRectF &rect, const QImage &image, const QString &field)
{
    // An image, line or rectangle keeps addText's default font and alignment, which it does not
    // use.
    Element &e = addText(rect, {});
    e.kind = Element::Kind::Image;
    e.image = image;
    e.field = field;
    return e;
}

Element &Band::addLine(const QPointF &from, const QPointF &to, double width)
{
    // The renderer draws from the rectangle's top-left to its bottom-right, so the line still runs
    // from `from` to `to` when `to` lies above or left of it.
    Element &e = addText(QRectF(from, to), {});
    e.kind = Element::Kind::Line;
    e.penWidth = width;
    return e;
}

Element &Band::addRect(const QRectF &rect, double width)
{
    Element &e = addText(rect, {});
    e.kind = Element::Kind::Rect;
    e.penWidth = width;
    return e;
}

Element *Band::find(const QString &name)
{
    for (Element &e : elements)
        if (e.name == name)
            return &e;
    return nullptr;
}

Element *Report::findElement(const QString &name)
{
    // The fixed bands are searched before the group bands, and the first match wins. Elements
    // inside sub-reports are not searched.
    for (Band *band : {&pageHeader_, &title_, &columnHeader_, &detail_, &summary_, &pageFooter_})
        if (Element *e = band->find(name))
            return e;
    for (auto &group : groups_)
        for (Band *band : {&group->header, &group->footer})
            if (Element *e = band->find(name))
                return e;
    return nullptr;
}

SubReport &Band::setSubReport(std::shared_ptr<Report> report,
                              std::function<void(const Row &parent)> prepare)
{
    // A band holds at most one sub-report; setting another replaces the first.
    subReport = std::make_unique<SubReport>();
    subReport->report = std::move(report);
    subReport->prepare = std::move(prepare);
    return *subReport;
}

Report::Report() = default;
Report::~Report() = default;

QSizeF Report::paperSize() const
{
    // The paper is always A4; landscape swaps its width and height.
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    return orientation_ == QPageLayout::Portrait ? a4 : a4.transposed();
}

double Report::bandWidth() const
{
    // With 10 mm side margins, a portrait band is 210 − 10 − 10 = 190 mm wide.
    return paperSize().width() - margins_.left() - margins_.right();
}

Group &Report::addGroup(const QString &field)
{
    // Each group lives on the heap through unique_ptr, so a returned reference survives later
    // addGroup calls.
    groups_.push_back(std::make_unique<Group>());
    groups_.back()->field = field;
    return *groups_.back();
}

Group &Report::addGroup(std::function<QVariant(const Row &row)> key)
{
    groups_.push_back(std::make_unique<Group>());
    // A key function takes precedence over the field when groups are compared.
    groups_.back()->key = std::move(key);
    return *groups_.back();
}

QFont reportFont(double points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// ---------------------------------------------------------------------------------------
// Layout results

QStringList PlacedBand::texts() const
{
    QStringList out;
    for (const PlacedItem &item : items)
        if (item.kind == PlacedItem::Kind::Text)
            out << item.text();
    return out;
}

QStringList Page::texts() const
{
    QStringList out;
    for (const PlacedBand &band : bands)
        out << band.texts();
    return out;
}

std::vector<const PlacedBand *> Page::bandsOf(BandKind kind) const
{
    std::vector<const PlacedBand *> out;
    for (const PlacedBand &band : bands)
        if (band.kind == kind)
            out.push_back(&band);
    return out;
}

// ---------------------------------------------------------------------------------------
// Pagination

namespace {

// page is 1-based, so PageNofM on the third of seven pages gives "3 de 7".
QString systemText(SystemData data, const QDateTime &at, int page, int pages)
{
    switch (data) {
    case SystemData::Date:
        return at.toString(QStringLiteral("dd/MM/yyyy"));
    case SystemData::Time:
        return at.toString(QStringLiteral("hh:mm:ss"));
    case SystemData::DateTime:
        return at.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    case SystemData::PageNumber:
        return QString::number(page);
    case SystemData::PageCount:
        return QString::number(pages);
    case SystemData::PageNofM:
        return QStringLiteral("%1 de %2").arg(page).arg(pages);
    case SystemData::PageNofMText:
        return QStringLiteral("Página %1 de %2").arg(page).arg(pages);
    }
    // A value outside the enum gives empty text.
    return {};
}

// A band made ready to place: its items relative to the band, memos broken into lines.
struct Prepared
{
    struct Memo
    {
        // The memo's index in items. Its lines are copied into that item part by part as the band
        // is split.
        size_t item;       // in items
        QStringList lines; // all of them; items[item] gets its share
        double top = 0;    // within the band
        double lineHeight = 0;
        // The element's designed height; the memo never shrinks below it.
        double minHeight = 0;
    };
    std::vector<PlacedItem> items;
    // The index in items of each system element, with what it shows. Its text is filled after
    // pagination.
    std::vector<std::pair<size_t, SystemData>> system; // items whose text is the page's
    std::vector<Memo> memos;
    // The band's height, grown by its memos beyond their designed heights.
    double height = 0;
};

// Lays one report tree out into a Layout. y_ is the position in millimetres on the last page,
// bodyTop_ is where the body began on it, and footerTop_ is the line flowing bands must stay
// above. rows_ keeps the current row of each report being drawn, so headers and footers placed at
// a page break see the right row.
class Paginator
{
public:
    Paginator(Report &root, Layout &out)
        : root_(root)
        , out_(out)
    {}

    void run()
    {
        out_.title = root_.title;
        out_.paperSize = root_.paperSize();
        out_.orientation = root_.orientation();
        // A printedAt already in the output is kept; otherwise every page shows the moment the run
        // began.
        if (!out_.printedAt.isValid())
            out_.printedAt = QDateTime::currentDateTime();
        // The hook runs before the margins and the page footer are read, so changes it makes to
        // those take effect.
        if (root_.beforePrint)
            root_.beforePrint(root_);
        top_ = root_.margins().top();
        // With a 10 mm bottom margin and a visible 15 mm footer, flowing bands stop at 297 − 10 −
        // 15 = 272 mm.
        footerTop_ = out_.paperSize.height() - root_.margins().bottom();
        const Band &footer = root_.pageFooter();
        if (footer.visible)
            footerTop_ -= footer.height;

        rootSource_ = root_.source().get();
        active_.push_back({&root_, 0}); // its column header heads every page
        startPage();
        // The body comes first, then the last page's footer. System data is filled last, once the
        // page count is final.
        runBody(root_, 0);
        finishPage();
        resolveSystemData();
    }

private:
    // A report whose column header heads each new page while its rows are being drawn.
    struct Active
    {
        Report *report;
        int depth;
    };

    // ---- pages

    void startPage()
    {
        out_.pages.emplace_back();
        y_ = top_;
        placeFixed(root_.pageHeader(), rootRow());
        // The title band appears only on the first page.
        if (out_.pages.size() == 1)
            placeFixed(root_.titleBand(), rootRow());
        // Column headers of the reports whose rows are being drawn, outermost first.
        for (const Active &active : active_)
            placeFixed(active.report->columnHeader(), currentRow(active), active.depth);
        // fresh() compares against this position, which lies below every header band.
        bodyTop_ = y_;
    }

    void finishPage()
    {
        const Band &footer = root_.pageFooter();
        // The footer's hook can drop the footer page by page, judged on the root report's current
        // row.
        if (footer.visible && (!footer.beforePrint || footer.beforePrint(rootRow()))) {
            Prepared p = prepare(footer, rootRow());
            // The footer sits at footerTop_ and does not move y_.
            put(footer, p, footerTop_, -1, 0, false, p.height);
        }
    }

    void newPage()
    {
        finishPage();
        startPage();
    }

    // True while nothing has been placed in the body of the current page, within a tolerance of
    // 1e-6 mm.
    bool fresh() const { return y_ <= bodyTop_ + 1e-6; }
    double limit() const { return footerTop_; }

    // ---- the body of a report: groups, details, summary

    void runBody(Report &report, int depth)
    {
        const DataSource *source = report.source().get();
        const int rows = source ? source->rowCount() : 0;
        auto &groups = report.groups();
        // A sub-report's title and column header get its first row, or an invalid Row when it has
        // none. It then joins active_, so its column header repeats on pages it spills onto.
        if (depth > 0) { // a sub-report's title and column header start where it is drawn
            placeFlowing(report.titleBand(), Row(source, rows > 0 ? 0 : -1), depth);
            placeFlowing(report.columnHeader(), Row(source, rows > 0 ? 0 : -1), depth);
            active_.push_back({&report, depth});
        }
        // The previous row's key for each group.
        std::vector<QVariant> keys(groups.size());
        for (int r = 0; r < rows; ++r) {
            rows_[&report] = r;
            const Row row(source, r);
            // changed becomes the outermost group whose key changed, and every group inside it
            // counts as changed. Take groups A and B: when only B changes, changed is 1, and B's
            // footer and header are placed. Row 0 sets changed to 0, so every header opens.
            size_t changed = groups.size();
            for (size_t g = 0; g < groups.size(); ++g) {
                const QVariant key = groupKey(*groups[g], row);
                if (r == 0 || changed < groups.size() || key != keys[g]) {
                    if (changed == groups.size())
                        changed = g;
                    keys[g] = key;
                }
            }
            // Footers close innermost first and show the previous row, the last one of the group.
            if (r > 0)
                for (size_t g = groups.size(); g-- > changed;)
                    placeFlowing(groups[g]->footer, Row(source, r - 1), depth);
            for (size_t g = changed; g < groups.size(); ++g) {
                // A group asking for a new page breaks before its header, except on the first row
                // or when the page is still empty.
                if (groups[g]->startNewPage && r > 0 && !fresh())
                    newPage();
                placeFlowing(groups[g]->header, row, depth);
            }
            // Only the detail band records its source row in PlacedBand::row.
            placeFlowing(report.detail(), row, depth, r);
        }
        // After the last row every group closes, innermost first. A source with no rows places no
        // group bands.
        if (rows > 0)
            for (size_t g = groups.size(); g-- > 0;)
                placeFlowing(groups[g]->footer, Row(source, rows - 1), depth);
        // The sub-report leaves active_ before its summary, so a page break inside the summary
        // does not repeat its column header.
        if (depth > 0)
            active_.pop_back();
        // The summary sees the last row. With no rows, Row(source, -1) is invalid, and its values
        // are null.
        placeFlowing(report.summary(), Row(source, rows - 1), depth);
        // Only a sub-report's row is forgotten. The root's stays, so the final page footer still
        // sees the last row.
        if (depth > 0)
            rows_.erase(&report);
    }

    static QVariant groupKey(const Group &group, const Row &row)
    {
        return group.key ? group.key(row) : row.value(group.field);
    }

    Row rootRow() const
    {
        // Before the first row is drawn, the root row is invalid (-1).
        const auto it = rows_.find(&root_);
        return Row(rootSource_, it == rows_.end() ? -1 : it->second);
    }

    Row currentRow(const Active &active) const
    {
        const auto it = rows_.find(active.report);
        // A report with no recorded row gives row 0, so a column header still has data to show.
        return Row(active.report->source().get(), it == rows_.end() ? 0 : it->second);
    }

    // ---- placing bands

    // A band left as it came takes no room.
    static bool isEmpty(const Band &band)
    {
        return band.elements.empty() && band.height <= 0 && !band.subReport;
    }

    // A band of the page frame (header, title, column header): placed where it falls.
    void placeFixed(const Band &band, const Row &row, int depth = 0)
    {
        // A frame band is never checked against the page's end. It simply moves y_ down by its
        // height.
        if (isEmpty(band) || !band.visible || (band.beforePrint && !band.beforePrint(row)))
            return;
        Prepared p = prepare(band, row);
        put(band, p, y_, -1, depth, false, p.height);
        y_ += p.height;
    }

    // A band of the flow: a new page when it does not fit; its memos may continue there.
    void placeFlowing(const Band &band, const Row &row, int depth, int sourceRow = -1)
    {
        if (isEmpty(band))
            return;
        if (!band.visible || (band.beforePrint && !band.beforePrint(row)))
            return;
        // A band holding a sub-report places the sub-report's bands; its own elements are not
        // drawn.
        if (band.subReport) {
            runSubReport(*band.subReport, row, depth);
            return;
        }
        Prepared p = prepare(band, row);
        // The band is placed here when its bottom stays above the footer. Without memos it is also
        // placed on an empty page, even when too tall, so a page break would gain nothing.
        if (y_ + p.height <= limit() + 1e-6 || (fresh() && p.memos.empty())) {
            put(band, p, y_, sourceRow, depth, false, p.height);
            y_ += p.height;
            return;
        }
        // Without memos, the band moves whole to a new page.
        if (p.memos.empty()) {
            newPage();
            put(band, p, y_, sourceRow, depth, false, p.height);
            y_ += p.height;
            return;
        }
        splitMemoBand(band, p, sourceRow, depth);
    }

    // A band taller than what is left: as many memo lines as fit here, the rest on the next
    // pages; the band's other elements print with its first part.
    void splitMemoBand(const Band &band, Prepared &p, int sourceRow, int depth)
    {
        // done[m] counts the lines of memo m placed so far.
        std::vector<qsizetype> done(p.memos.size(), 0);
        const auto isMemo = [&](size_t i) {
            return std::any_of(p.memos.begin(), p.memos.end(),
                               [&](const auto &m) { return m.item == i; });
        };
        // fixedBottom is the lowest bottom of the band's items that are not memos.
        double fixedBottom = 0; // the band's other elements go whole with its first part
        for (size_t i = 0; i < p.items.size(); ++i)
            if (!isMemo(i))
                fixedBottom = std::max(fixedBottom, p.items[i].rect.bottom());
        bool first = true;
        for (;;) {
            const double available = limit() - y_;
            // The first part needs room for all non-memo items. Later parts hold memo lines only.
            bool anyLine = !first || fixedBottom <= available + 1e-6;
            bool fits = false;
            for (size_t m = 0; m < p.memos.size(); ++m) {
                const Prepared::Memo &memo = p.memos[m];
                // On later parts a memo's lines start at the part's top.
                const double top = first ? memo.top : 0;
                if (done[m] < memo.lines.size()
                    && top + memo.lineHeight <= available + 1e-6)
                    fits = true;
            }
            anyLine = anyLine && fits;
            if (!anyLine) {
                // Breaking out leads to the whole-band placement below the loop.
                if (fresh()) // not even one line fits an empty page: give up splitting
                    break;
                newPage();
                continue;
            }
            Prepared part;
            // The first part is never taller than the space left on the page.
            double height = first ? std::min(p.height, available) : 0;
            if (first)
                for (size_t i = 0; i < p.items.size(); ++i)
                    if (!isMemo(i))
                        part.items.push_back(p.items[i]);
            bool rest = false;
            for (size_t m = 0; m < p.memos.size(); ++m) {
                const Prepared::Memo &memo = p.memos[m];
                const double top = first ? memo.top : 0;
                // With 20 mm available, a memo top of 5 and a 4 mm line, floor(15 / 4) = 3 lines
                // fit. Lines taken never exceed those left, and a memo whose top lies below the
                // space takes none.
                const qsizetype fit = qsizetype(std::floor((available - top + 1e-6) / memo.lineHeight));
                const qsizetype take = std::clamp<qsizetype>(fit, 0, memo.lines.size() - done[m]);
                PlacedItem item = p.items[memo.item];
                item.lines = memo.lines.mid(done[m], take);
                item.rect.moveTop(top);
                // The item shrinks to the lines it carries.
                item.rect.setHeight(std::max<double>(take * memo.lineHeight, 0));
                done[m] += take;
                if (done[m] < memo.lines.size())
                    rest = true;
                if (!item.lines.isEmpty())
                    part.items.push_back(item);
                height = std::max(height, top + item.rect.height());
            }
            // When everything fit in one part, that part keeps the band's full prepared height.
            if (!rest) // the last part keeps the band's own height below the memos
                height = std::max(height, first ? p.height : height);
            // Every part after the first is marked continued.
            put(band, part, y_, sourceRow, depth, !first, height);
            y_ += height;
            if (!rest)
                return;
            first = false;
            // Lines remain, so the next part goes on a new page.
            newPage();
        }
        // Nothing fits even on an empty page: placed whole, cut by the page.
        put(band, p, y_, sourceRow, depth, !first, p.height);
        y_ += p.height;
    }

    void runSubReport(const SubReport &sub, const Row &parent, int depth)
    {
        // A sub-report band with no report places nothing.
        if (!sub.report)
            return;
        // prepare runs with the parent row before the sub-report's source is read, so anything it
        // changes there is what gets counted.
        if (sub.prepare)
            sub.prepare(parent);
        Report &report = *sub.report;
        const DataSource *source = report.source().get();
        // An empty sub-report is skipped before its beforePrint hook, unless printWhenEmpty is
        // set.
        if ((!source || source->rowCount() == 0) && !sub.printWhenEmpty)
            return;
        if (report.beforePrint)
            report.beforePrint(report);
        runBody(report, depth + 1);
    }

    // Resolves a band's elements for a row: texts, pictures, memo lines.
    Prepared prepare(const Band &band, const Row &row)
    {
        Prepared p;
        p.height = band.height;
        for (const Element &e : band.elements) {
            // A hidden element yields no item, so item indices count only visible elements.
            if (!e.visible)
                continue;
            PlacedItem item;
            item.rect = e.rect;
            item.font = e.font;
            item.alignment = e.alignment;
            item.color = e.color;
            item.background = e.background;
            item.penWidth = e.penWidth;
            switch (e.kind) {
            case Element::Kind::Line:
                item.kind = PlacedItem::Kind::Line;
                break;
            case Element::Kind::Rect:
                item.kind = PlacedItem::Kind::Rect;
                break;
            case Element::Kind::Image: {
                item.kind = PlacedItem::Kind::Image;
                QImage image;
                if (!e.field.isEmpty()) {
                    const QVariant value = row.value(e.field);
                    if (value.typeId() == QMetaType::QByteArray)
                        image = QImage::fromData(value.toByteArray());
                }
                // An image decoded from the field's bytes wins over the element's fixed image.
                // With neither, the element yields no item.
                item.image = image.isNull() ? e.image : image;
                if (item.image.isNull())
                    continue;
                break;
            }
            case Element::Kind::System:
                // A single empty line holds the place. The index is the one this item takes when
                // pushed below.
                item.lines = QStringList{QString()};
                p.system.emplace_back(p.items.size(), e.system);
                break;
            case Element::Kind::Text:
            case Element::Kind::Field:
            case Element::Kind::Memo: {
                QString text;
                // The order is: compute, a Text element's own text, the text when no field is
                // named, format applied to the typed value, then the row's display text.
                if (e.compute)
                    text = e.compute(row);
                else if (e.kind == Element::Kind::Text)
                    text = e.text;
                else if (e.field.isEmpty())
                    text = e.text;
                else if (e.format)
                    text = e.format(row.value(e.field));
                else
                    text = row.text(e.field);
                if (e.kind != Element::Kind::Memo) {
                    item.lines = QStringList{text};
                    break;
                }
                Prepared::Memo memo;
                memo.item = p.items.size();
                // The memo wraps to its element's width, in the element's font.
                memo.lines = wrapText(text, e.font, e.rect.width());
                memo.lineHeight = lineHeight(e.font);
                memo.top = e.rect.top();
                memo.minHeight = e.rect.height();
                item.lineHeight = memo.lineHeight;
                item.lines = memo.lines;
                // Five 4 mm lines in a 10 mm memo give 20 mm. In a 30 mm band that makes the band
                // 40 mm.
                const double grown = std::max(memo.minHeight, memo.lines.size() * memo.lineHeight);
                item.rect.setHeight(grown);
                // The band grows by what the memo grew, keeping the space below it.
                p.height = std::max(p.height, band.height + grown - memo.minHeight);
                p.memos.push_back(std::move(memo));
                break;
            }
            }
            p.items.push_back(std::move(item));
        }
        return p;
    }

    // The band at `top` on the current page: items moved to page coordinates.
    void put(const Band &band, const Prepared &p, double top, int sourceRow, int depth,
             bool continued, double height)
    {
        // Bands are always put on the last page.
        Page &page = out_.pages.back();
        PlacedBand placed;
        placed.kind = band.kind;
        placed.name = band.name;
        // The band spans the root report's margins. Its height is the height given, which can
        // differ from the band's own height.
        placed.rect = QRectF(root_.margins().left(), top, root_.bandWidth(), height);
        placed.background = band.background;
        placed.row = sourceRow;
        placed.depth = depth;
        placed.continued = continued;
        for (size_t i = 0; i < p.items.size(); ++i) {
            PlacedItem item = p.items[i];
            // Items move from band coordinates to page millimetres.
            item.rect.translate(placed.rect.topLeft());
            placed.items.push_back(std::move(item));
            // A system item's page, band and item positions are recorded. The band index is the
            // one it takes once pushed below.
            for (const auto &[index, data] : p.system)
                if (index == i)
                    pendingSystem_.push_back({out_.pages.size() - 1, page.bands.size(),
                                              placed.items.size() - 1, data});
        }
        page.bands.push_back(std::move(placed));
    }

    void resolveSystemData()
    {
        // The count is final only here; page numbers shown are 1-based.
        const int pages = out_.pageCount();
        for (const Pending &pending : pendingSystem_)
            out_.pages[pending.page].bands[pending.band].items[pending.item].lines =
                QStringList{systemText(pending.data, out_.printedAt, int(pending.page) + 1, pages)};
    }

    // Where a system-data item sits in the layout, and what it shows.
    struct Pending
    {
        size_t page, band, item;
        SystemData data;
    };

    Report &root_;
    Layout &out_;
    const DataSource *rootSource_ = nullptr;
    std::vector<Active> active_;
    // The row each report in progress is on, keyed by report; a sub-report's entry is erased when
    // it ends.
    std::map<const Report *, int> rows_;
    std::vector<Pending> pendingSystem_;
    double top_ = 0;
    double footerTop_ = 0;
    double bodyTop_ = 0;
    double y_ = 0;
};

} // namespace

// Each call builds a new Layout and runs the hooks and sub-report callbacks again.
Layout Report::layout()
{
    Layout out;
    Paginator(*this, out).run();
    return out;
}

} // namespace korva::report
