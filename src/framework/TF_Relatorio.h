#pragma once

#include "platform/report/Report.h"

#include <QImage>

#include <functional>
#include <memory>
#include <optional>

namespace korva::ui {
class DataGrid;
class DBGrid;
class GridTableView;
} // namespace korva::ui

namespace korva::framework {

// Where the report templates take the company logo from (the session installs the current
// company's, LogotipoEmpresa); without a source, or without a logo, the template's picture
// prints.
using CompanyLogoSource = std::function<std::optional<QImage>()>;
void setCompanyLogoSource(CompanyLogoSource source);

// The report templates of the module's listings: A4 portrait, millimetres, Arial; a page
// header with the company logo QRImage1 and the title QRLabel1 (right-aligned, "Título do
// Relatório"), and a page footer with the suite's line, "Emissão:" with the date and time
// (QRSysData1) and "Página:" with the page number of the count (QRSysData2). Rule lines
// (QRShape1 under the header, QRShape2 over the footer) frame the page.
//
// The logo is loaded once, before the first print (QRImage1's tag); any failure leaves the
// template's own picture.
class TF_Relatorio_Default
{
public:
    TF_Relatorio_Default();
    virtual ~TF_Relatorio_Default();

    report::Report &report() { return *report_; }
    const std::shared_ptr<report::Report> &sharedReport() const { return report_; }

    report::Element &QRImage1();
    report::Element &QRLabel1();
    int QRImage1Tag = 0; // 1 once the logo was loaded

    report::Layout layout() { return report_->layout(); }

    // The picture the template prints where the company has no logo.
    static QImage templatePicture();

protected:
    explicit TF_Relatorio_Default(const QString &creditLine);

private:
    void loadLogo();
    std::shared_ptr<report::Report> report_;
};

class TF_Relatorio_Default5 : public TF_Relatorio_Default
{
public:
    TF_Relatorio_Default5();
};

// What the two listings share: a column-header band (silver) and a detail band, filled from
// a grid's columns; the rule lines are off. A column whose right edge passes the portrait page
// turns the page to landscape (the footer's date and page number move right with it); a
// column that passes even the landscape page is left out.
class ListingBuilder
{
public:
    // Which columns, and how they are aligned.
    struct Rules
    {
        bool onlyVisible = true;
        // Right-aligned field types; empty: the grid's own alignment of cells and titles.
        std::vector<int> rightAligned; // db::FieldType values
    };
    // Returns the captions of the columns left out for want of room.
    static QStringList build(TF_Relatorio_Default &listing, ui::DataGrid *grid,
                             const Rules &rules);
};

// The listing of a plain data grid: its visible columns, aligned as in the grid.
class TF_Listagem : public TF_Relatorio_Default
{
public:
    TF_Listagem();
    void CriaRelatorio(ui::DBGrid *Grid);
    // The columns left out for want of room, by caption (after CriaRelatorio).
    QStringList leftOut;
};

// The listing of a data grid (every column), a table view (every column) or a banded view
// (its visible columns); numbers right-aligned (in the views, texts and dates as well).
class TF_Listagem5 : public TF_Relatorio_Default5
{
public:
    TF_Listagem5();
    void CriaRelatorio(ui::DBGrid *Grid);
    void CriaRelatorio(ui::GridTableView *cxGridTV);
    void CriaRelatorioBandas(ui::GridTableView *cxGridBandTV);
    QStringList leftOut;
};

} // namespace korva::framework
