#pragma once

#include "platform/report/DataSource.h"
#include "platform/report/Layout.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

// A small banded report engine.
//
// A Report is a page set-up (A4, portrait or landscape, margins in millimetres), a row source
// and bands of elements: the page header and footer on every page, a title on the first page, a
// column header under the page header of every page, groups with a header and a footer that
// break when their key changes, the detail band once per row, and a summary after the last row.
// Element positions are millimetres from the top-left corner of their band; fonts are points.
//
//   report::Report r;                                        // A4 portrait, 10 mm margins
//   r.setSource(std::make_shared<report::QuerySource>(&qryRelatorio)); // or a ModelSource
//   r.pageHeader().height = 20;
//   r.pageHeader().addImage({0, 0, 40, 15}, logo);
//   r.pageHeader().addText({40, 0, 150, 8}, "Ordem de Serviço", report::reportFont(14, true),
//                          Qt::AlignRight | Qt::AlignVCenter);
//   report::Group &order = r.addGroup("SEQUENCIAL_ORDEM_SERVICO");  // a break per order
//   order.startNewPage = true;
//   order.header.height = 30;
//   order.header.addField({0, 0, 30, 5}, "NUMERO_ORDEM_SERVICO").format = elevenDigits;
//   order.header.addMemo({0, 6, 190, 5}, "DESCRICAO_ORDEM_SERVICO");  // grows, may split
//   order.header.addText({0, 12, 60, 5}, {}).name = "lbFerramentas"; // set in beforePrint
//   order.header.beforePrint = [&](const report::Row &o) { ...; return true; };
//   order.footer.height = 1;
//   order.footer.setSubReport(steps, [&](const report::Row &o) {     // rows of the order
//       qryProcedimentos.close();
//       qryProcedimentos.paramByName("P").setValue(o.value("SEQUENCIAL_PROCEDIMENTO_PADRAO"));
//       qryProcedimentos.Open();
//   });
//   r.pageFooter().height = 8;
//   r.pageFooter().addSystemData({150, 2, 40, 5}, report::SystemData::PageNofMText);
//   report::Layout pages = r.layout();                   // pagination, nothing painted
//   report::exportPdf(pages, "/tmp/os.pdf");             // or printLayout(), a ReportViewer
//
// A sub-report (`steps` above) is a Report of its own (source, title, column header, groups,
// detail, summary; its page header and footer are not used): its bands flow inside the parent's
// pages, and its column header repeats after a page break. A band's beforePrint may hide it for
// a row (a sub-report shows nothing for a parent row without rows unless printWhenEmpty);
// Element::compute makes a text from the whole row; Report::findElement finds an element by
// name to change its text or picture before layout() (Report::beforePrint runs first in it).
//
// Reports read their rows from a DataSource (a db::Query or an item model), never SQL of their
// own. layout() reads every row once and returns the pages with the bands placed on them and
// every text resolved, so a Layout can be tested for page counts and band contents and drawn
// any number of times (preview, printer, PDF) by the same painting code (Render.h).
// A report element's hooks run during layout(); errors thrown there propagate to its caller.
namespace korva::report {

enum class SystemData {
    Date,         // dd/mm/yyyy
    Time,         // hh:mm:ss
    DateTime,     // dd/mm/yyyy hh:mm
    PageNumber,   // "3"
    PageCount,    // "12"
    PageNofM,     // "3 de 12"
    PageNofMText, // "Página 3 de 12"
};

class Report;
class Band;

// What a band draws: a fixed text, a field of the current row, a memo (a text that wraps,
// grows its band and continues on the next page), system data, a picture or a shape.
struct Element
{
    enum class Kind { Text, Field, Memo, System, Image, Line, Rect };

    Kind kind = Kind::Text;
    QString name;  // the designer's component name, to find it again (QRLabel1)
    QRectF rect; // millimetres within the band
    QString text;  // Text: the text; Memo: a fixed text when no field is named
    QString field; // Field, Memo, Image: the column of the current row
    SystemData system = SystemData::PageNumber;
    QImage image; // Image: a fixed picture, drawn when the field gives none
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color = Qt::black;
    QColor background; // invalid: transparent
    double penWidth = 0.2; // Line, Rect: millimetres
    bool visible = true;
    // Field and Memo: the text shown for the value (the value's display text when unset).
    std::function<QString(const QVariant &value)> format;
    // Any kind but Image: the text from the whole row (a computed field); wins over field.
    std::function<QString(const Row &row)> compute;

    Element &setFont(const QFont &f) { font = f; return *this; }
    Element &setAlignment(Qt::Alignment a) { alignment = a; return *this; }
    Element &setBold(bool bold = true) { font.setBold(bold); return *this; }
};

// A report drawn inside another one, one band in the flow of its parent: `prepare` runs with
// the parent's current row before its rows are read (reopen a query with the parent's key).
// Its bands (title, column header, groups, detail, summary) follow the parent's pages: the
// parent's page header and footer frame them, and its column header repeats after a break.
struct SubReport
{
    std::shared_ptr<Report> report;
    std::function<void(const Row &parent)> prepare;
    bool printWhenEmpty = false; // without rows: nothing at all unless set
};

enum class BandKind { PageHeader, Title, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary,
                      PageFooter, SubReport };

class Band
{
public:
    explicit Band(BandKind kind = BandKind::Detail)
        : kind(kind)
    {}

    BandKind kind;
    QString name;
    double height = 0; // millimetres; memos may make it taller
    QColor background; // invalid: transparent
    bool visible = true;
    // Runs before each printing of the band with its row (the parent's row for page bands);
    // false leaves the band out this time.
    std::function<bool(const Row &row)> beforePrint;
    std::vector<Element> elements;
    std::unique_ptr<SubReport> subReport; // set: the band draws another report's rows

    Element &addText(const QRectF &rect, const QString &text, const QFont &font = {},
                     Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    Element &addField(const QRectF &rect, const QString &field, const QFont &font = {},
                      Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    // Wraps at the element's width; the element's height is its minimum.
    Element &addMemo(const QRectF &rect, const QString &field, const QFont &font = {});
    Element &addSystemData(const QRectF &rect, SystemData data, const QFont &font = {},
                           Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    // Scaled into the rectangle keeping its proportions; from `field` (a picture's bytes) when
    // the row has one, else the fixed picture.
    Element &addImage(const QRectF &rect, const QImage &image, const QString &field = {});
    Element &addLine(const QPointF &from, const QPointF &to, double width = 0.2);
    Element &addRect(const QRectF &rect, double width = 0.2);

    Element *find(const QString &name); // by component name; nullptr when absent

    // Makes this band draw `report`'s rows (see SubReport).
    SubReport &setSubReport(std::shared_ptr<Report> report,
                            std::function<void(const Row &parent)> prepare = {});
};

// Rows of one key value, between a header and a footer. The key is a field or a function.
struct Group
{
    QString field;
    std::function<QVariant(const Row &row)> key;
    Band header{BandKind::GroupHeader};
    Band footer{BandKind::GroupFooter};
    bool startNewPage = false; // each group after the first begins a page
};

class Report
{
public:
    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    QString title; // the document's name (print jobs, PDF)

    QPageLayout::Orientation orientation() const { return orientation_; }
    void setPageOrientation(QPageLayout::Orientation orientation) { orientation_ = orientation; }
    // Paper size without margins, millimetres (A4: 210 x 297 or 297 x 210).
    QSizeF paperSize() const;
    QMarginsF margins() const { return margins_; }
    void setMargins(const QMarginsF &millimetres) { margins_ = millimetres; }
    // The width between the margins: the width of every band.
    double bandWidth() const;

    const std::shared_ptr<DataSource> &source() const { return source_; }
    void setSource(std::shared_ptr<DataSource> source) { source_ = std::move(source); }

    Band &pageHeader() { return pageHeader_; }
    Band &titleBand() { return title_; }
    Band &columnHeader() { return columnHeader_; }
    Band &detail() { return detail_; }
    Band &summary() { return summary_; }
    Band &pageFooter() { return pageFooter_; }
    const Band &pageHeader() const { return pageHeader_; }
    const Band &titleBand() const { return title_; }
    const Band &columnHeader() const { return columnHeader_; }
    const Band &detail() const { return detail_; }
    const Band &summary() const { return summary_; }
    const Band &pageFooter() const { return pageFooter_; }

    Group &addGroup(const QString &field);
    Group &addGroup(std::function<QVariant(const Row &row)> key);
    std::vector<std::unique_ptr<Group>> &groups() { return groups_; }
    const std::vector<std::unique_ptr<Group>> &groups() const { return groups_; }

    // An element of any band by component name; nullptr when absent.
    Element *findElement(const QString &name);

    // Runs at the start of every layout() (load a logo, set label texts).
    std::function<void(Report &report)> beforePrint;

    // The pagination: every row read once, nothing painted.
    Layout layout();

private:
    QPageLayout::Orientation orientation_ = QPageLayout::Portrait;
    QMarginsF margins_{10, 10, 10, 10};
    std::shared_ptr<DataSource> source_;
    Band pageHeader_{BandKind::PageHeader};
    Band title_{BandKind::Title};
    Band columnHeader_{BandKind::ColumnHeader};
    Band detail_{BandKind::Detail};
    Band summary_{BandKind::Summary};
    Band pageFooter_{BandKind::PageFooter};
    std::vector<std::unique_ptr<Group>> groups_;
};

// Font of the module's reports: Arial (or the workstation's substitute) in points.
QFont reportFont(double points = 8, bool bold = false);

} // namespace korva::report

