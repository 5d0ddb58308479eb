/*
 * Builds the report templates and the listings drawn from data grids. The template constructor
 * lays out a named page header and footer on a shared report, and a hook run before printing loads
 * the company logo from the installed source. ListingBuilder::build takes a finished template,
 * hides its rule lines, binds the grid's model as the report's source, and places one caption and
 * one detail field per column from left to right. When a column first passes the portrait width,
 * the page turns to landscape. The listing classes only choose the column and alignment rules and
 * keep the captions that did not fit.
 */
#include "framework/TF_Relatorio.h"

#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Grids.h"

#include <QHeaderView>
#include <QLinearGradient>
#include <QPainter>

namespace korva::framework {

namespace {

CompanyLogoSource &logoSource()
{
    // A function-local static, so the source exists whichever of setCompanyLogoSource or loadLogo
    // reaches it first, regardless of static initialisation order.
    static CompanyLogoSource source;
    return source;
}

// Grid widths are screen pixels of 96 per inch, as the designers laid the reports out.
constexpr double MmPerPixel = 25.4 / 96.0;
// The footer's date and page number move right by the width the landscape page gains.
constexpr double LandscapeShift = 328 * MmPerPixel;
const QColor Silver(192, 192, 192);

} // namespace

void setCompanyLogoSource(CompanyLogoSource source)
{
    logoSource() = std::move(source);
}

// ---------------------------------------------------------------------------------------
// Templates

TF_Relatorio_Default::TF_Relatorio_Default()
    : TF_Relatorio_Default(QStringLiteral("KORVA - Sistemas Corporativos"))
{}

TF_Relatorio_Default::TF_Relatorio_Default(const QString &creditLine)
    : report_(std::make_shared<report::Report>())
{
    report::Report &r = *report_;
    r.setMargins(QMarginsF(10, 10, 10, 10));
    // The title and both rule lines take their length from bandWidth, read here after the margins
    // are set.
    const double width = r.bandWidth();

    report::Band &header = r.pageHeader();
    header.name = QStringLiteral("PageHeaderBand1");
    header.height = 22;
    // Every element is named because QRImage1(), QRLabel1() and ListingBuilder find it again by
    // name and dereference the result unchecked; renaming one here breaks those lookups.
    header.addImage({0, 1, 45, 18}, templatePicture()).name = QStringLiteral("QRImage1");
    // The title starts at 50 mm, just past the 45 mm image, and runs to the band's right edge.
    report::Element &title = header.addText({50, 5, width - 50, 10},
                                            QStringLiteral("Título do Relatório"),
                                            report::reportFont(14, true),
                                            Qt::AlignRight | Qt::AlignVCenter);
    title.name = QStringLiteral("QRLabel1");
    header.addLine({0, 21}, {width, 21}, 0.3).name = QStringLiteral("QRShape1");

    report::Band &footer = r.pageFooter();
    footer.name = QStringLiteral("PageFooterBand1");
    footer.height = 9;
    footer.addLine({0, 1}, {width, 1}, 0.3).name = QStringLiteral("QRShape2");
    const QFont small = report::reportFont(8);
    footer.addText({0, 3, 80, 5}, creditLine, small).name = QStringLiteral("QRLabel2");
    footer.addText({100, 3, 14, 5}, QStringLiteral("Emissão:"), small).name =
        QStringLiteral("QRLabel3");
    footer.addSystemData({114, 3, 30, 5}, report::SystemData::DateTime, small).name =
        QStringLiteral("QRSysData1");
    footer.addText({148, 3, 13, 5}, QStringLiteral("Página:"), small).name =
        QStringLiteral("QRLabel4");
    footer.addSystemData({161, 3, 29, 5}, report::SystemData::PageNofM, small).name =
        QStringLiteral("QRSysData2");

    // The logo loads at print time, not here, so a source installed after the template was built
    // still applies.
    r.beforePrint = [this](report::Report &) { loadLogo(); };
}

TF_Relatorio_Default::~TF_Relatorio_Default() = default;

report::Element &TF_Relatorio_Default::QRImage1()
{
    return *report_->findElement(QStringLiteral("QRImage1"));
}

report::Element &TF_Relatorio_Default::QRLabel1()
{
    return *report_->findElement(QStringLiteral("QRLabel1"));
}

void TF_Relatorio_Default::loadLogo()
{
    report::Element &image = QRImage1();
    // The tag is set before trying, so the source is asked once only, even when it throws or
    // returns nothing; a hidden image never asks.
    if (!image.visible || QRImage1Tag != 0)
        return;
    QRImage1Tag = 1;
    try {
        // No source, no image or a null image all leave the template's picture in place.
        if (logoSource())
            if (const std::optional<QImage> logo = logoSource()(); logo && !logo->isNull())
                image.image = *logo;
    } catch (...) {
        // The template's picture stays: a report without the logo beats no report.
    }
}

QImage TF_Relatorio_Default::templatePicture()
{
    // The suite's mark: a blue plate with the name, drawn once.
    static const QImage picture = [] {
        // 450×180 pixels keeps the 2.5:1 ratio of the 45×18 mm slot the header gives the image.
        QImage image(450, 180, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient plate(0, 0, 0, 180);
        plate.setColorAt(0, QColor(31, 78, 140));
        plate.setColorAt(1, QColor(14, 45, 92));
        p.setBrush(plate);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(4, 4, 442, 172), 22, 22);
        p.setPen(Qt::white);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(92);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(4, 0, 442, 130), Qt::AlignCenter, QStringLiteral("KORVA"));
        font.setPixelSize(26);
        font.setBold(false);
        p.setFont(font);
        p.drawText(QRectF(4, 112, 442, 50), Qt::AlignCenter,
                   QStringLiteral("Sistemas Corporativos"));
        return image;
    }();
    return picture;
}

TF_Relatorio_Default5::TF_Relatorio_Default5()
    : TF_Relatorio_Default(QStringLiteral(" KORVA - Sistemas Corporativos"))
{}

// ---------------------------------------------------------------------------------------
// Listings

QStringList ListingBuilder::build(TF_Relatorio_Default &listing, ui::DataGrid *grid,
                                  const Rules &rules)
{
    report::Report &r = listing.report();
    // The template's rule lines are off in the listings.
    r.findElement(QStringLiteral("QRShape1"))->visible = false;
    r.findElement(QStringLiteral("QRShape2"))->visible = false;

    report::Band &columnHeader = r.columnHeader();
    columnHeader.name = QStringLiteral("ColumnHeaderBand1");
    columnHeader.height = 6;
    columnHeader.background = Silver;
    report::Band &detail = r.detail();
    detail.name = QStringLiteral("DetailBand1");
    detail.height = 5;

    // With no grid or no dataset, the bands keep their names, heights and colour, but hold no
    // elements and have no source.
    db::Query *dataset = grid ? grid->dataset() : nullptr;
    if (!dataset) // a listing without a dataset prints its frame and nothing else
        return {};

    const ui::DatasetModel *model = grid->datasetModel();
    QStringList fieldNames;
    // One field name per model column, hidden ones included, so fieldNames.at(c) below indexes by
    // model column.
    for (int c = 0; c < model->columnCount(); ++c)
        fieldNames << QStringLiteral("C%1").arg(c);
    r.setSource(std::make_shared<report::ModelSource>(model, fieldNames, grid->shownRows()));

    QStringList leftOut;
    double left = 0;
    const QFont bold = report::reportFont(8, true);
    const QFont plain = report::reportFont(8);
    for (int c = 0; c < model->columnCount(); ++c) {
        const ui::GridColumn *column = grid->column(c);
        // A grid column object decides visibility when there is one; otherwise the grid's hidden
        // flag does.
        const bool visible = column ? column->isVisible() : !grid->isColumnHidden(c);
        if (rules.onlyVisible && !visible)
            continue;
        const QString caption = model->headerData(c, Qt::Horizontal).toString();
        // Example: a 100-pixel column gives 100 × 25.4 / 96 ≈ 26.46 mm.
        const double width = (column ? column->width() : grid->columnWidth(c)) * MmPerPixel;
        const int field = model->fieldIndex(c);
        const db::FieldType type =
            field >= 0 ? dataset->columns()[size_t(field)].type : db::FieldType::Unknown;

        Qt::Alignment titleAlignment;
        Qt::Alignment cellAlignment;
        if (rules.rightAligned.empty()) {
            titleAlignment = column ? column->headerAlignment() : Qt::AlignLeft;
            const bool number = type == db::FieldType::Integer || type == db::FieldType::Float;
            cellAlignment = number ? Qt::AlignRight : Qt::AlignLeft;
        } else {
            const bool right = std::find(rules.rightAligned.begin(), rules.rightAligned.end(),
                                         int(type))
                               != rules.rightAligned.end();
            titleAlignment = cellAlignment = right ? Qt::AlignRight : Qt::AlignLeft;
        }
        // Only the horizontal part of either alignment is kept; every text is centred vertically.
        titleAlignment = (titleAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
        cellAlignment = (cellAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;

        // Example: on a 190 mm band, with left at 170, a 26.46 mm column ends at 196.46 and turns
        // the page. The 1e-6 absorbs rounding. This happens only once, since the orientation is no
        // longer portrait afterwards. Columns already placed stay where they are.
        if (left + width > r.bandWidth() + 1e-6 && r.orientation() == QPageLayout::Portrait) {
            r.setPageOrientation(QPageLayout::Landscape);
            // The footer's date and page texts move right by about 86.8 mm (328 pixels), and the
            // title stretches to the new band width.
            for (const char *name : {"QRLabel3", "QRSysData1", "QRLabel4", "QRSysData2"})
                r.findElement(QString::fromLatin1(name))->rect.translate(LandscapeShift, 0);
            r.findElement(QStringLiteral("QRLabel1"))->rect.setRight(r.bandWidth());
        }
        // A column left out does not advance left, so a narrower column after it may still fit.
        if (left + width > r.bandWidth() + 1e-6) {
            leftOut << caption; // does not fit even on a landscape page
            continue;
        }
        // Texts keep a millimetre from the column's edges, so neighbours never touch.
        const QRectF cell(left + 1, 0, std::max(0.0, width - 2), 5);
        // The caption is 6 mm tall, the column header band's height; the detail field is 5 mm, the
        // detail band's height.
        columnHeader.addText(QRectF(cell.left(), 0, cell.width(), 6), caption, bold,
                             titleAlignment);
        detail.addField(cell, fieldNames.at(c), plain, cellAlignment);
        left += width;
    }
    return leftOut;
}

TF_Listagem::TF_Listagem() = default;

void TF_Listagem::CriaRelatorio(ui::DBGrid *Grid)
{
    // Visible columns only, with an empty right-aligned list, so alignments come from the grid.
    leftOut = ListingBuilder::build(*this, Grid, {true, {}});
}

namespace {

const std::vector<int> numbers = {int(db::FieldType::Integer), int(db::FieldType::Float)};
// The views also right-align texts and dates.
const std::vector<int> viewTypes = {int(db::FieldType::Integer), int(db::FieldType::Float),
                                    int(db::FieldType::String), int(db::FieldType::DateTime)};

} // namespace

TF_Listagem5::TF_Listagem5() = default;

void TF_Listagem5::CriaRelatorio(ui::DBGrid *Grid)
{
    // Every column, with integers and floats right-aligned.
    leftOut = ListingBuilder::build(*this, Grid, {false, numbers});
}

void TF_Listagem5::CriaRelatorio(ui::GridTableView *cxGridTV)
{
    leftOut = ListingBuilder::build(*this, cxGridTV, {false, viewTypes});
}

void TF_Listagem5::CriaRelatorioBandas(ui::GridTableView *cxGridBandTV)
{
    // The banded view keeps only its visible columns; the plain view at CriaRelatorio takes them
    // all.
    leftOut = ListingBuilder::build(*this, cxGridBandTV, {true, viewTypes});
}

} // namespace korva::framework
