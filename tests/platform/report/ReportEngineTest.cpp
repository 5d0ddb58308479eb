/*
 * Checks the report engine by building reports band by band, feeding them rows from an item model
 * or a database query, and inspecting the Layout that layout() returns. Each page of that layout
 * lists PlacedBands with their kind, rectangle, source row, depth, continued flag and texts.
 * Pagination, memo growth across pages and sub-reports are judged from that layout alone, with
 * nothing painted. The last test hands a layout to exportPdf and reads the file back through the
 * PDF test helpers to check the pages, paper size, texts and images, and the error on a path that
 * cannot be written.
 */
#include "platform/db/Query.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "PdfFiles.h"
#include "SqliteConnection.h"
#include "TempDir.h"

#include <QStandardItemModel>

#include <numeric>

#include <gtest/gtest.h>

using namespace korva;
using report::BandKind;

namespace {

// Rows of (CODIGO, NOME, GRUPO, TEXTO) in an item model, the way a grid hands them over.
std::shared_ptr<report::ModelSource> modelRows(QStandardItemModel &model, int rows, int perGroup,
                                               const std::function<QString(int)> &text = {})
{
    // Clearing first leaves the model with only these rows and the four columns, whatever it held
    // before.
    model.clear();
    model.setColumnCount(4);
    // CODIGO counts from 1 while the layout's row index counts from 0, so row 0 prints "1". GRUPO
    // is r / perGroup + 1, so with perGroup 30 rows 0–29 fall in group 1 and row 30 opens group 2.
    // TEXTO stays empty when no text function is given.
    for (int r = 0; r < rows; ++r)
        model.appendRow({new QStandardItem(QString::number(r + 1)),
                         new QStandardItem(QStringLiteral("Equipamento %1").arg(r + 1)),
                         new QStandardItem(QString::number(r / perGroup + 1)),
                         new QStandardItem(text ? text(r) : QString())});
    // The names follow the column order and are the names that addField, addMemo and addGroup
    // refer to.
    return std::make_shared<report::ModelSource>(
        &model, QStringList{"CODIGO", "NOME", "GRUPO", "TEXTO"});
}

// A listing's frame: page header, column header, page footer with "Página N de M".
void frame(report::Report &r)
{
    r.pageHeader().height = 15;
    r.pageHeader().addText({0, 0, 190, 10}, QStringLiteral("Relação de Equipamentos"),
                           report::reportFont(14, true), Qt::AlignRight | Qt::AlignVCenter);
    r.columnHeader().height = 8;
    r.columnHeader().background = QColor(192, 192, 192);
    r.columnHeader().addText({0, 0, 30, 8}, QStringLiteral("Código")).setBold();
    r.columnHeader().addText({30, 0, 100, 8}, QStringLiteral("Nome")).setBold();
    r.pageFooter().height = 10;
    r.pageFooter().addText({0, 2, 80, 6}, QStringLiteral("KORVA - Sistemas Corporativos"));
    // The page-number item is added last, so it is the last text of each placed footer, which the
    // pagination test reads with texts().last().
    r.pageFooter().addSystemData({120, 2, 70, 6}, report::SystemData::PageNofMText, {},
                                 Qt::AlignRight | Qt::AlignVCenter);
}

// Collects the source row of each detail band in layout order, skipping continued bands so that a
// row split over pages counts once; the result shows whether every row was placed once and in
// order.
std::vector<int> detailRows(const report::Layout &layout)
{
    std::vector<int> rows;
    for (const report::Page &page : layout.pages)
        for (const report::PlacedBand *band : page.bandsOf(BandKind::Detail))
            if (!band->continued)
                rows.push_back(band->row);
    return rows;
}

TEST(ReportEngine, PaginationPlacesBandsOnPagesWithoutPainting)
{
    QStandardItemModel model;
    report::Report r;
    frame(r);
    // 120 rows of 30 each make four groups.
    r.setSource(modelRows(model, 120, 30));
    r.detail().height = 5;
    r.detail().addField({0, 0, 30, 5}, QStringLiteral("CODIGO"));
    r.detail().addField({30, 0, 100, 5}, QStringLiteral("NOME"));
    report::Group &group = r.addGroup(QStringLiteral("GRUPO"));
    group.header.height = 8;
    group.header.addField({0, 0, 100, 8}, QStringLiteral("GRUPO")).format =
        [](const QVariant &v) { return QStringLiteral("Grupo ") + v.toString(); };
    group.footer.height = 6;
    group.footer.addField({0, 0, 100, 6}, QStringLiteral("GRUPO")).format =
        [](const QVariant &v) { return QStringLiteral("Fim do grupo ") + v.toString(); };

    const report::Layout layout = r.layout();
    const int pages = layout.pageCount();
    ASSERT_GE(pages, 3);
    // The body must end by 277: the 297 page height, less the footer's 10 from frame and 10 more
    // below it.
    const double footerTop = 297 - 10 - 10;
    for (int p = 0; p < pages; ++p) {
        SCOPED_TRACE(testing::Message() << "page " << p + 1);
        const auto &bands = layout.pages[size_t(p)].bands;
        // At least the page header, the column header and the page footer.
        ASSERT_GE(bands.size(), 3u);
        EXPECT_EQ(bands.front().kind, BandKind::PageHeader);
        EXPECT_EQ(bands[1].kind, BandKind::ColumnHeader); // under the header on every page
        EXPECT_EQ(bands.back().kind, BandKind::PageFooter);
        EXPECT_EQ(bands.back().texts().last(),
                  QStringLiteral("Página %1 de %2").arg(p + 1).arg(pages));
        // Nothing runs into the footer, and a page ends only when the next band does not fit.
        const report::PlacedBand &lastBody = bands[bands.size() - 2];
        // Every band but the last (the footer) must end above footerTop; the 1e-6 absorbs rounding
        // in the summed heights.
        for (size_t b = 0; b + 1 < bands.size(); ++b)
            EXPECT_LE(bands[b].rect.bottom(), footerTop + 1e-6);
        if (p + 1 < pages) {
            // Index 2 is the first body band of the next page, after its page header and column
            // header; if it would have fitted under lastBody, the page broke too early.
            const report::PlacedBand &next = layout.pages[size_t(p) + 1].bands[2];
            EXPECT_GT(lastBody.rect.bottom() + next.rect.height(), footerTop);
        }
    }
    // Every row once, in order, each group between its header and its footer.
    std::vector<int> expected(120);
    // The expected rows are 0 to 119 in order.
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(detailRows(layout), expected);
    // Row % 30 == 0 picks the first detail row of each group; its first text is its CODIGO, so
    // rows 0, 30, 60 and 90 show "1", "31", "61" and "91".
    QStringList flow;
    for (const report::Page &page : layout.pages)
        for (const report::PlacedBand &band : page.bands)
            if (band.kind == BandKind::GroupHeader || band.kind == BandKind::GroupFooter
                || (band.kind == BandKind::Detail && band.row % 30 == 0))
                flow << band.texts().first();
    // Each group's header, first row and footer come in that order, and the groups follow one
    // another.
    EXPECT_EQ(flow, (QStringList{"Grupo 1", "1", "Fim do grupo 1", "Grupo 2", "31",
                                 "Fim do grupo 2", "Grupo 3", "61", "Fim do grupo 3", "Grupo 4",
                                 "91", "Fim do grupo 4"}));
}

TEST(ReportEngine, MemoGrowsItsBandAndContinuesOnTheNextPages)
{
    QStringList memoLines;
    // 150 lines are enough to spread the memo row over at least three pages, which is asserted
    // below.
    for (int i = 1; i <= 150; ++i)
        memoLines << QStringLiteral("Linha %1 do procedimento").arg(i);
    // Short rows of 6 mm from 33 mm down, then the memo row: after 39 of them 10 mm are left
    // for its code and two lines; after 40, 4 mm, too little for the code, so the row starts
    // on the next page.
    for (const auto &[shortRows, firstPage] : {std::pair{39, 0}, std::pair{40, 1}}) {
        SCOPED_TRACE(testing::Message() << shortRows << " short rows before the memo");
        QStandardItemModel model;
        report::Report r;
        frame(r);
        r.setSource(modelRows(model, shortRows + 1, 100, [&](int row) {
            // Only the last row carries the memo; every other row holds "curto", which fits in the
            // 6 mm band.
            return row == shortRows ? memoLines.join(u'\n') : QStringLiteral("curto");
        }));
        r.detail().height = 6;
        r.detail().addField({0, 0, 30, 5}, QStringLiteral("CODIGO"));
        // The memo starts 5 mm tall inside the 6 mm band and is the element that makes the band
        // grow.
        r.detail().addMemo({30, 0, 160, 5}, QStringLiteral("TEXTO"));

        const report::Layout layout = r.layout();
        QStringList printed;
        std::vector<int> pagesOfMemo;
        for (int p = 0; p < layout.pageCount(); ++p)
            for (const report::PlacedBand *band : layout.pages[size_t(p)].bandsOf(BandKind::Detail))
                if (band->row == shortRows) {
                    // Records the page of every part of the memo row, the first part included.
                    pagesOfMemo.push_back(p);
                    QStringList texts = band->texts();
                    if (!band->continued) { // the code prints with the first part only
                        ASSERT_EQ(texts.first(), QString::number(shortRows + 1));
                        texts.removeFirst();
                    }
                    // A part's text may hold several lines; split and joined over all parts, they
                    // must give the 150 lines back in order, so none is lost or printed twice at a
                    // page break.
                    for (const QString &text : texts)
                        printed << text.split(u'\n');
                }
        EXPECT_EQ(printed, memoLines);
        ASSERT_GE(pagesOfMemo.size(), 3u);
        EXPECT_EQ(pagesOfMemo.front(), firstPage);
        // The parts go on consecutive pages.
        for (size_t i = 1; i < pagesOfMemo.size(); ++i)
            EXPECT_EQ(pagesOfMemo[i], pagesOfMemo[i - 1] + 1);
        // Each continuation starts right under the column header of its page.
        const report::Page &next = layout.pages[size_t(firstPage) + 1];
        EXPECT_EQ(next.bands[2].kind, BandKind::Detail);
        EXPECT_TRUE(next.bands[2].continued);
        EXPECT_DOUBLE_EQ(next.bands[2].rect.top(), next.bands[1].rect.bottom());
    }

    // A short memo grows its band by its extra lines only.
    QStandardItemModel small;
    report::Report s;
    // One row with a three-line memo and no frame, so the detail band is the first band of page 1.
    s.setSource(modelRows(small, 1, 1, [](int) { return QStringLiteral("um\ndois\ntrês"); }));
    s.detail().height = 8;
    s.detail().addMemo({0, 2, 100, 4}, QStringLiteral("TEXTO"));
    const report::Layout one = s.layout();
    const report::PlacedBand &band = one.pages[0].bands.front();
    const double line = band.items.front().lineHeight;
    // The placed band keeps the memo as one text with its line breaks.
    EXPECT_EQ(band.texts(), QStringList{"um\ndois\ntrês"});
    // The memo's designed 4 mm is replaced by its three lines: with a 4 mm line height the band
    // would be 8 + 12 − 4 = 16 mm.
    EXPECT_NEAR(band.rect.height(), 8 + 3 * line - 4, 1e-6);
}

TEST(ReportEngine, SubReportDrawsTheRowsOfItsParentRow)
{
    test::TempDir dir;
    test::SqliteConnection connection(dir.file(QStringLiteral("report.db")));
    db::Database &db = connection.database();
    // ETAPA.ORDEM_ID refers to ORDEM.ID, which is how the sub-report picks the steps of each
    // order.
    db.execute(QStringLiteral("CREATE TABLE KORVA_MAN.ORDEM (ID NUMBER(6), ABERTURA DATE)"));
    db.execute(QStringLiteral(
        "CREATE TABLE KORVA_MAN.ETAPA (ORDEM_ID NUMBER(6), ORDEM VARCHAR2(5), DESCRICAO VARCHAR2(40))"));
    // The id fills the day in 'DD-MM-YYYY', so orders 1, 2 and 3 open on days 01, 02 and 03 of the
    // same month, as the expected texts show.
    for (int id : {1, 2, 3})
        db.execute(QStringLiteral("INSERT INTO KORVA_MAN.ORDEM VALUES (:id, TO_DATE(:d, 'DD-MM-YYYY'))"),
                   {{"id", id}, {"d", QStringLiteral("0%1-03-2026").arg(id)}});
    // Order 2 gets no steps: its sub-report must print nothing, not even its title, since "OS 2"'s
    // date is followed at once by "OS 3" in the expected texts.
    const std::vector<std::tuple<int, QString, QString>> steps = {
        {1, "01", "Bloquear o equipamento"}, {1, "02", "Trocar o rolamento"},
        {3, "01", "Inspecionar o acoplamento"}};
    for (const auto &[order, ordem, text] : steps)
        db.execute(QStringLiteral("INSERT INTO KORVA_MAN.ETAPA VALUES (:o, :n, :t)"),
                   {{"o", order}, {"n", ordem}, {"t", text}});

    db::Query orders(db::DataBaseName);
    orders.setSql(QStringLiteral("SELECT ID, ABERTURA FROM KORVA_MAN.ORDEM ORDER BY ID"));
    orders.Open();
    db::Query stepsQuery(db::DataBaseName);
    // :ORDEM is bound to the parent order's ID before each run of the sub-report.
    stepsQuery.setSql(QStringLiteral(
        "SELECT ORDEM, DESCRICAO FROM KORVA_MAN.ETAPA WHERE ORDEM_ID = :ORDEM ORDER BY ORDEM"));

    auto stepsReport = std::make_shared<report::Report>();
    stepsReport->setSource(std::make_shared<report::QuerySource>(&stepsQuery));
    stepsReport->titleBand().height = 5;
    stepsReport->titleBand().addText({0, 0, 60, 5}, QStringLiteral("Etapas"));
    stepsReport->detail().height = 5;
    // The field has no data name; compute builds its text from two columns, giving "[01] Bloquear
    // o equipamento".
    stepsReport->detail().addField({5, 0, 160, 5}, {}).compute = [](const report::Row &row) {
        return QStringLiteral("[%1] %2").arg(row.text("ORDEM"), row.text("DESCRICAO"));
    };

    report::Report r;
    r.setSource(std::make_shared<report::QuerySource>(&orders));
    r.detail().height = 6;
    r.detail().addField({0, 0, 40, 6}, QStringLiteral("ID")).format = [](const QVariant &v) {
        return QStringLiteral("OS %1").arg(v.toInt());
    };
    r.detail().addField({40, 0, 40, 6}, QStringLiteral("ABERTURA"));
    // Grouping on ID gives every order its own group footer, so the sub-report runs once per
    // order.
    report::Group &order = r.addGroup(QStringLiteral("ID"));
    order.footer.height = 1;
    // The callback gets the parent row; the query is closed before its parameter changes and
    // reopened, so the sub-report reads only that order's steps.
    order.footer.setSubReport(stepsReport, [&](const report::Row &parent) {
        stepsQuery.close();
        stepsQuery.paramByName(QStringLiteral("ORDEM")).setValue(parent.value("ID"));
        stepsQuery.Open();
    });

    const report::Layout layout = r.layout();
    ASSERT_EQ(layout.pageCount(), 1);
    // Everything fits on one page, each order's row followed by its steps.
    EXPECT_EQ(layout.pages[0].texts(),
              (QStringList{"OS 1", "01/03/2026", "Etapas", "[01] Bloquear o equipamento",
                           "[02] Trocar o rolamento", "OS 2", "02/03/2026", "OS 3", "03/03/2026",
                           "Etapas", "[01] Inspecionar o acoplamento"}));
    for (const report::PlacedBand &band : layout.pages[0].bands) {
        // The sub-report's bands, its title and its details starting with "[", sit one level deep;
        // the orders' own bands sit at depth 0. The joined texts in the message tell which band
        // failed.
        const bool ofStep = band.kind == BandKind::Title
                            || (band.kind == BandKind::Detail && band.texts().first().startsWith(u'['));
        EXPECT_EQ(band.depth, ofStep ? 1 : 0) << band.texts().join(u'|').toStdString();
    }
}

TEST(ReportEngine, PdfCarriesThePagesTextsAndLandscapePaper)
{
    QStandardItemModel model;
    report::Report r;
    r.title = QStringLiteral("Relação de Equipamentos");
    r.setPageOrientation(QPageLayout::Landscape);
    frame(r);
    // frame gives the title a 190 mm box; widening it to the landscape band width keeps the
    // right-aligned title at the right edge of the wider page.
    r.pageHeader().elements.front().rect.setWidth(r.bandWidth());
    // No group is added here, so perGroup has no effect; 80 rows of 5 mm take the three pages
    // asserted below.
    r.setSource(modelRows(model, 80, 1000));
    r.detail().height = 5;
    r.detail().addField({0, 0, 30, 5}, QStringLiteral("CODIGO"));
    r.detail().addField({30, 0, 100, 5}, QStringLiteral("NOME"));
    // The 120 × 40 picture goes into a 30 × 10 box, the same 3:1 shape.
    QImage picture(120, 40, QImage::Format_RGB32);
    picture.fill(QColor(20, 60, 140));
    r.pageHeader().addImage({0, 0, 30, 10}, picture);

    const report::Layout layout = r.layout();
    ASSERT_EQ(layout.pageCount(), 3);
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("equipamentos.pdf"));
    report::exportPdf(layout, file);

    const test::PdfInfo info = test::pdfInfo(file);
    EXPECT_EQ(info.pages, 3);
    // A4 landscape in PDF points: 297 mm and 210 mm at 72 points per inch are 841.89 and 595.28.
    EXPECT_NEAR(info.pageSize.width(), 841.89, 1);
    EXPECT_NEAR(info.pageSize.height(), 595.28, 1);
    EXPECT_EQ(info.title, r.title);
    const QString first = test::pdfText(file, 1, 1);
    QStringList order{"Relação de Equipamentos", "Código", "Nome", "Equipamento 1",
                      "Equipamento 2", "KORVA - Sistemas Corporativos", "Página 1 de 3"};
    // Each text must appear at or after the spot where the previous one was found; at = max(at,
    // found) keeps a missing text (found −1) from moving the search back.
    qsizetype at = 0;
    for (const QString &text : order) {
        const qsizetype found = first.indexOf(text, at);
        EXPECT_GE(found, 0) << text.toStdString() << " after position " << at << " in\n"
                            << first.toStdString();
        at = std::max(at, found);
    }
    EXPECT_TRUE(test::pdfText(file, 3, 3).contains("Página 3 de 3"));
    EXPECT_TRUE(test::pdfText(file, 3, 3).contains("Equipamento 80"));
    EXPECT_EQ(test::pdfImages(file).size(), 3u); // the header's picture on every page

    // A file that cannot be written is an error for the caller.
    EXPECT_THROW(report::exportPdf(layout, dir.file(QStringLiteral("no/such/folder/x.pdf"))),
                 std::runtime_error);
}

} // namespace
