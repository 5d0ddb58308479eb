/*
 * Tests printing from list forms and print forms: the preview opened by a list's print command,
 * the preview's paging and zoom controls, the print base's button guard, the print dialog's file
 * output, and export to PDF and worksheets. Two lists built here supply the data from the same
 * ordered query. ItemCodes uses a plain DBGrid; WideItems uses a GridTableView too wide for a
 * portrait page. Each modal window is driven by a callback registered on the fixture's modal
 * script before the call that opens it. dialogs records message texts and hands out queued
 * answers, and printed captures print jobs as PDF files that the tests read back for page size,
 * text and images.
 */
#include "FormFixture.h"
#include "framework/NumEdit.h"
#include "framework/Printing.h"
#include "framework/TF_EntryGrid.h"
#include "framework/TF_Preview.h"
#include "framework/TF_Print_Form.h"
#include "framework/TF_Relatorio.h"
#include "platform/db/Query.h"
#include "platform/report/Render.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grids.h"
#include "PdfFiles.h"
#include "PrintCapture.h"
#include "SheetReader.h"
#include "WindowShot.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>

using namespace korva;
using framework::TF_Preview;

namespace {

// Shows and activates the window and waits until it is active, so key events sent to its children
// arrive.
void showActive(QWidget &form)
{
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
}

// Where the pictures to look at go: KORVA_UI_SHOTS, or a temporary folder.
QString shotBase(const QString &name)
{
    QString folder = qEnvironmentVariable("KORVA_UI_SHOTS");
    if (folder.isEmpty())
        folder = QDir::tempPath() + QStringLiteral("/korva-shots");
    // mkpath creates the folder and any missing parents, so the page pictures have somewhere to be
    // written.
    QDir().mkpath(folder);
    return folder + u'/' + name;
}

// Fragments in the order given, each after the one before.
void expectInOrder(const QString &text, const QStringList &fragments)
{
    // at moves past each match, so a fragment that occurs only earlier in the text does not count;
    // this is what enforces the order.
    qsizetype at = 0;
    for (const QString &fragment : fragments) {
        const qsizetype found = text.indexOf(fragment, at);
        EXPECT_GE(found, 0) << '"' << fragment.toStdString() << "\" after position " << at
                            << " in:\n"
                            << text.toStdString();
        // A missing fragment leaves at unchanged, so later fragments are still searched from the
        // last match instead of all failing with it.
        if (found >= 0)
            at = found + fragment.size();
    }
}

// Ordered by code, so the rows and their positions on the page are the same on every run.
const QString itemsInOrder = QStringLiteral(
    "SELECT CODIGO, DESCRICAO, VALOR, DATA_CADASTRO FROM KORVA_MAN.ITEM_TESTE ORDER BY CODIGO");

// A code-table list: the items in a plain grid that prints its listing.
class ItemCodes : public framework::TF_EntryGrid2
{
public:
    // Wires the query, data source and grid, then hands the query and grid to the base through
    // MainTable and Grid, and enables B_Print, which the print test asserts and then clicks.
    ItemCodes()
    {
        setObjectName(QStringLiteral("F_ItemCodes"));
        setWindowTitle(QStringLiteral("Itens de manutenção"));
        Q_Itens = new db::Query(db::DataBaseName, this);
        Q_Itens->setSql(itemsInOrder);
        DS_Itens = new ui::DataSource(Q_Itens, this);
        DBGrid1 = new ui::DBGrid(clientArea());
        DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
        DBGrid1->setDataSource(DS_Itens);
        DBGrid1->addColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 70);
        DBGrid1->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 320);
        // Only the Valor header is right-aligned; the listing's column header is expected to
        // follow that alignment.
        DBGrid1->addColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 110)
            .setHeaderAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DBGrid1->addColumn(QStringLiteral("DATA_CADASTRO"), QStringLiteral("Cadastro"), 110);
        DBGrid1->setReadOnly(true);
        contentLayout()->addWidget(DBGrid1, 1);
        MainTable = Q_Itens;
        Grid = DBGrid1;
        B_Print->setEnabled(true);
    }

    db::Query *Q_Itens;
    ui::DataSource *DS_Itens;
    ui::DBGrid *DBGrid1;
};

// A purchase-request-like list whose table view is wider than a landscape page.
class WideItems : public framework::TF_EntryGrid5
{
public:
    // Sets the SQL on the base's MainTable, shows it through the base's DS_MainTable and stores
    // the view in cxGridTV, from which the listing is built.
    WideItems()
    {
        setObjectName(QStringLiteral("F_WideItems"));
        setWindowTitle(QStringLiteral("Itens de manutenção"));
        MainTable->setSql(itemsInOrder);
        View = new ui::GridTableView(clientArea());
        View->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
        View->setDataSource(DS_MainTable);
        // 70 + 500 pixels fit a portrait page (718), 870 only a landscape one (1047); the
        // last column would end at 1170.
        View->addColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 70);
        View->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 500);
        // With Valor the columns end at 870, inside the landscape width, so Valor prints; Cadastro
        // would end at 1170 and is left out.
        View->addColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 300);
        View->addColumn(QStringLiteral("DATA_CADASTRO"), QStringLiteral("Cadastro"), 300);
        contentLayout()->addWidget(View, 1);
        cxGridTV = View;
    }

    ui::GridTableView *View;
};

class Printing : public test::FormFixture
{
protected:
    // Clears the company logo source, which is set through a free function, so a source set in one
    // test does not carry into the next.
    void TearDown() override { framework::setCompanyLogoSource({}); }

    // Opens the listing with the list's print command and hands the preview to `drive`.
    void printListing(framework::BrowseForm &list, const std::function<void(TF_Preview &)> &drive)
    {
        modal.then([&](QDialog &dialog) {
            // qobject_cast yields null for any other dialog, and the assert then reports that
            // dialog by name.
            auto *preview = qobject_cast<TF_Preview *>(&dialog);
            ASSERT_NE(preview, nullptr) << dialog.objectName().toStdString();
            drive(*preview);
            dialog.done(ui::mrOk);
        });
        list.B_Print->click();
        EXPECT_EQ(modal.shown(), QStringList{"F_Preview"});
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    }

    // Writes captured print jobs into the test directory; dir belongs to the base class, so it is
    // initialized before this member.
    test::PrintCapture printed{dir.file(QString())};
};

// The row filter hides code 2, so the listing shows codes 1, 3 and 5 and the hidden item's
// description is missing from both the preview layout and the printed PDF.
TEST_F(Printing, ListingOfAPlainGridPreviewsAndPrintsWhatTheGridShows)
{
    ItemCodes list;
    showActive(list);
    ASSERT_TRUE(list.B_Print->isEnabled());
    // The grid hides item 2: the listing shows what the grid shows.
    const int codeColumn = list.Q_Itens->fieldIndex(QStringLiteral("CODIGO"));
    list.DBGrid1->setRowFilter(
        [&](int row) { return list.Q_Itens->value(row, codeColumn).toInt() != 2; });

    report::Layout shown;
    printListing(list, [&](TF_Preview &preview) {
        shown = preview.ppViewer1->reportLayout();
        EXPECT_TRUE(preview.Executed);
        EXPECT_EQ(preview.L_Status->text(), "Página 1 de 1");
        EXPECT_FALSE(test::saveWindowShot(preview, QStringLiteral("F_Preview_Listagem")).isEmpty());
        preview.B_Imprime->click();
    });

    ASSERT_EQ(shown.pageCount(), 1);
    EXPECT_EQ(shown.orientation, QPageLayout::Portrait);
    // Valor is expected exactly as the grid formats it, so the text is read from the grid's model
    // instead of written out.
    const QString value1 = list.DBGrid1->model()->index(0, 2).data().toString();
    expectInOrder(shown.pages[0].texts().join(u'\n'),
                  {"Listagem Itens de manutenção", "Código", "Descrição", "Valor", "Cadastro",
                   "1", "Bomba centrífuga", value1, "10/01/2026", "3", "Rolamento D'Ávila",
                   "5", "Correia em V", "30/05/2026", "KORVA - Sistemas Corporativos",
                   "Emissão:", "Página:", "1 de 1"});
    EXPECT_FALSE(shown.pages[0].texts().contains("Válvula gaveta"));
    // The grid's alignment: numbers to the right, as is the title the grid aligns so.
    const report::PlacedBand *detail = shown.pages[0].bandsOf(report::BandKind::Detail).front();
    const report::PlacedBand *header =
        shown.pages[0].bandsOf(report::BandKind::ColumnHeader).front();
    // Items follow the column order: index 1 is Descrição, left-aligned text, and index 2 is
    // Valor, right-aligned both in the detail and, through the grid's header alignment, in the
    // column header.
    EXPECT_EQ(detail->items[1].alignment & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(detail->items[2].alignment & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(header->items[2].alignment & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(header->background, QColor(192, 192, 192));

    // "&Imprime" of the preview prints what it shows, the printer and pages asked for.
    ASSERT_EQ(printed.files().size(), 1);
    EXPECT_EQ(printed.asked(), QList<bool>{true});
    const QString pdf = printed.files().front();
    const test::PdfInfo info = test::pdfInfo(pdf);
    EXPECT_EQ(info.pages, 1);
    // 595.28 by 841.89 points is A4 in portrait.
    EXPECT_NEAR(info.pageSize.width(), 595.28, 1);
    EXPECT_NEAR(info.pageSize.height(), 841.89, 1);
    expectInOrder(test::pdfText(pdf), {"Listagem Itens de manutenção", "Código", "Descrição",
                                       "Bomba centrífuga", "Rolamento D'Ávila", "Correia em V",
                                       "KORVA - Sistemas Corporativos", "Emissão:", "Página:"});
    EXPECT_FALSE(test::pdfText(pdf).contains("Válvula gaveta"));
    EXPECT_FALSE(test::pdfPagePng(pdf, 1, shotBase(QStringLiteral("listagem-retrato"))).isEmpty());
}

// The columns exceed the portrait width, so the listing turns to landscape and drops Cadastro from
// both the layout and the PDF.
TEST_F(Printing, WideListingTurnsToLandscapeAndLeavesOutTheColumnsThatDoNotFit)
{
    WideItems list;
    showActive(list);
    ASSERT_TRUE(list.B_Print->isEnabled());
    report::Layout shown;
    printListing(list, [&](TF_Preview &preview) {
        shown = preview.ppViewer1->reportLayout();
        preview.B_Imprime->click();
    });

    ASSERT_EQ(shown.pageCount(), 1);
    EXPECT_EQ(shown.orientation, QPageLayout::Landscape);
    const QStringList texts = shown.pages[0].texts();
    EXPECT_TRUE(texts.contains("Listagem Itens de manutenção")); // "IDS_0" in Portuguese
    EXPECT_TRUE(texts.contains("Valor"));
    EXPECT_FALSE(texts.contains("Cadastro"));
    EXPECT_FALSE(texts.contains("30/05/2026"));
    // The footer's date and page number moved to the right edge of the wider page.
    const report::PlacedBand *footer = shown.pages[0].bandsOf(report::BandKind::PageFooter).front();
    // Footer positions are in millimeters. The last item ends 10 from the right edge of a 297-wide
    // page, at 287. It starts at 161 + 10 plus 328 pixels at 96 dpi, which is about 86.8 mm, so
    // near 257.8.
    EXPECT_NEAR(footer->items.back().rect.right(), 297 - 10, 0.5);
    EXPECT_NEAR(footer->items.back().rect.left(), 161 + 10 + 328 * 25.4 / 96, 0.5);
    EXPECT_EQ(footer->items.back().text(), "1 de 1");
    // The views right-align texts as well as numbers.
    const report::PlacedBand *detail = shown.pages[0].bandsOf(report::BandKind::Detail).front();
    EXPECT_EQ(detail->items[1].alignment & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    ASSERT_EQ(printed.files().size(), 1);
    const QString pdf = printed.files().front();
    const test::PdfInfo info = test::pdfInfo(pdf);
    // Width and height are swapped from A4 portrait: landscape.
    EXPECT_NEAR(info.pageSize.width(), 841.89, 1);
    EXPECT_NEAR(info.pageSize.height(), 595.28, 1);
    const QString text = test::pdfText(pdf);
    expectInOrder(text, {"Código", "Descrição", "Valor", "Bomba centrífuga", "Correia em V"});
    EXPECT_FALSE(text.contains("Cadastro"));
    EXPECT_FALSE(test::pdfPagePng(pdf, 1, shotBase(QStringLiteral("listagem-paisagem"))).isEmpty());
}

// For each logo source, a listing is built from the grid and exported twice. The PDF's single
// image must have the template picture's 450x180 size unless the source yields a logo, and a set
// source must be called exactly once across both exports.
TEST_F(Printing, TemplatePrintsItsPictureWithoutALogoAndLoadsTheLogoOnce)
{
    ItemCodes list;
    showActive(list);
    // Writes the same file on each call and returns the PDF's image listing, one entry per image.
    const auto imageOf = [&](framework::TF_Listagem &listing) {
        const QString file = dir.file(QStringLiteral("logo.pdf"));
        report::exportPdf(listing.layout(), file);
        return test::pdfImages(file);
    };
    const QImage picture = framework::TF_Relatorio_Default::templatePicture();
    ASSERT_EQ(picture.size(), QSize(450, 180));

    struct Case
    {
        const char *name;
        framework::CompanyLogoSource source;
        QSize printed;
    };
    int calls = 0;
    QImage logo(64, 32, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    const std::vector<Case> cases = {
        {"no source", {}, picture.size()},
        {"no logo", [&] { ++calls; return std::optional<QImage>(); }, picture.size()},
        {"failing read", [&]() -> std::optional<QImage> { ++calls; throw std::runtime_error("x"); },
         picture.size()},
        {"company logo", [&] { ++calls; return std::optional<QImage>(logo); }, logo.size()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        calls = 0;
        framework::setCompanyLogoSource(c.source);
        framework::TF_Listagem listing;
        listing.CriaRelatorio(list.DBGrid1);
        const QStringList images = imageOf(listing);
        ASSERT_EQ(images.size(), 1) << images.join(u'\n').toStdString();
        // The entry is collapsed with simplified() and split on spaces; fields 3 and 4 are read as
        // the printed width and height.
        const QStringList columns = images.front().simplified().split(u' ');
        EXPECT_EQ(columns.value(3).toInt(), c.printed.width()) << images.front().toStdString();
        EXPECT_EQ(columns.value(4).toInt(), c.printed.height()) << images.front().toStdString();
        // The second export must not call the source again, even when the first call threw or
        // returned nothing.
        imageOf(listing); // printed again: the logo is not read again
        // An empty std::function tests false, so the no-source case expects zero calls.
        EXPECT_EQ(calls, c.source ? 1 : 0);
        EXPECT_EQ(listing.QRImage1Tag, 1);
    }
}

TEST_F(Printing, PreviewGoesToThePageTypedFollowsThePagingKeysAndZooms)
{
    QStandardItemModel model;
    for (int r = 0; r < 200; ++r)
        model.appendRow(new QStandardItem(QStringLiteral("Linha %1").arg(r + 1)));
    framework::TF_Listagem report;
    report.report().setSource(
        std::make_shared<report::ModelSource>(&model, QStringList{"TEXTO"}));
    // With a detail height of 6, the 200 rows fill five pages, which is asserted before the
    // preview opens.
    report.report().detail().height = 6;
    report.report().detail().addField({0, 0, 100, 6}, QStringLiteral("TEXTO"));
    ASSERT_EQ(report.layout().pageCount(), 5);

    bool driven = false;
    modal.then([&](QDialog &dialog) {
        auto &preview = static_cast<TF_Preview &>(dialog);
        showActive(preview);
        report::ReportViewer &viewer = *preview.ppViewer1;
        framework::TNumEdit &edit = *preview.NumEdit1;
        // Every key goes to the page edit, where a user would type.
        const auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = {}) {
            QTest::keyClick(&edit, k, m);
        };
        // A page counts as reached only when the viewer, the page edit and the status label all
        // agree on it.
        const auto at = [&](int page) {
            EXPECT_EQ(viewer.currentPage(), page);
            EXPECT_EQ(edit.Value(), page);
            EXPECT_EQ(preview.L_Status->text(), QStringLiteral("Página %1 de 5").arg(page));
        };
        EXPECT_EQ(preview.AdrockComboBox1->currentText(), "Largura da Página");
        EXPECT_TRUE(edit.hasFocus());
        at(1);

        // A page number typed and Enter.
        edit.selectAll();
        QTest::keyClicks(&edit, QStringLiteral("3"));
        key(Qt::Key_Return);
        at(3);
        edit.selectAll();
        QTest::keyClicks(&edit, QStringLiteral("9")); // beyond the last: the last
        key(Qt::Key_Enter);
        at(5);
        key(Qt::Key_Home, Qt::ControlModifier);
        at(1);
        key(Qt::Key_End, Qt::ControlModifier);
        at(5);
        key(Qt::Key_Home, Qt::ControlModifier);

        // At page width the page is taller than the view: Page Down scrolls first, and at
        // the bottom turns to the next page, at its top; Page Up comes back to the bottom.
        ASSERT_FALSE(viewer.atBottom());
        int presses = 0;
        // Capped at 100 presses, so a viewer that never turns the page fails instead of looping;
        // needing more than one press shows that the page scrolled before it turned.
        while (viewer.currentPage() == 1 && presses < 100) {
            key(Qt::Key_PageDown);
            ++presses;
        }
        EXPECT_GT(presses, 1);
        at(2);
        EXPECT_TRUE(viewer.atTop());
        key(Qt::Key_PageUp);
        at(1);
        EXPECT_TRUE(viewer.atBottom());
        key(Qt::Key_Home);
        EXPECT_TRUE(viewer.atTop());

        // The zoom list: a percentage is that scale of the real size, the whole page fits.
        const int widthZoom = viewer.zoomPercent();
        Q_EMIT preview.AdrockComboBox1->activated(5); // "50%"
        EXPECT_EQ(viewer.zoomPercent(), 50);
        EXPECT_TRUE(edit.hasFocus()); // back to paging
        Q_EMIT preview.AdrockComboBox1->activated(1); // "Página Inteira"
        EXPECT_LT(viewer.zoomPercent(), widthZoom);
        EXPECT_TRUE(viewer.atTop() && viewer.atBottom());
        Q_EMIT preview.AdrockComboBox1->activated(8); // "150%"
        EXPECT_EQ(viewer.zoomPercent(), 150);
        Q_EMIT preview.AdrockComboBox1->activated(0);
        EXPECT_FALSE(test::saveWindowShot(preview, QStringLiteral("F_Preview")).isEmpty());
        driven = true;
        dialog.done(ui::mrOk);
    });
    // Execute opens the preview modally; the callback registered above runs inside it and sets
    // driven, which proves that it ran.
    TF_Preview preview;
    preview.Execute(report.report());
    EXPECT_TRUE(driven);
}

// The child handler clicks B_Visualiza again while it is still running. BotaoClicado is set during
// the run, so that second click does not start another run and runs stays 1. Focus has left the
// edit by the time the handler runs.
TEST_F(Printing, PrintBaseGuardsItsButtons)
{
    framework::TF_Print_Form form;
    auto *edit = new QLineEdit(form.clientArea());
    form.contentLayout()->addWidget(edit);
    showActive(form);
    EXPECT_EQ(form.windowTitle(), "Relatorio");
    EXPECT_TRUE(form.B_Visualiza->isEnabled());
    EXPECT_TRUE(form.B_Imprime->isEnabled());

    int runs = 0;
    bool focusTaken = false;
    form.EventoVisualizaFilho = [&] {
        ++runs;
        focusTaken = !edit->hasFocus();
        EXPECT_TRUE(form.BotaoClicado);
        form.B_Visualiza->click(); // a second click while the first runs
    };
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    form.B_Visualiza->click();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(focusTaken);
    // The flag is cleared once the run ends.
    EXPECT_FALSE(form.BotaoClicado);

    // An error ends the run and frees the button for the next click.
    form.EventoImprimeFilho = [&] {
        ++runs;
        throw std::runtime_error("Impressora desligada");
    };
    form.B_Imprime->click();
    EXPECT_FALSE(form.BotaoClicado);
    EXPECT_EQ(dialogs.texts(), QStringList{"Impressora desligada"});
    form.B_Imprime->click();
    EXPECT_EQ(runs, 3);
}

// The print dialog of a preview saves the report as a PDF file, also on a workstation without
// printers.
TEST_F(Printing, PrintDialogSavesTheReportAsAPdfFile)
{
    framework::TF_Relatorio_Default report;
    report.QRLabel1().text = QStringLiteral("Relatório em arquivo");
    const report::Layout pages = report.layout();
    const QString pdf = dir.file(QStringLiteral("salvo.pdf"));
    // A null service switches to the workstation's own printing, so the real print dialog opens;
    // the previous service is kept in capture and put back afterwards.
    std::unique_ptr<framework::PrinterService> capture =
        framework::installPrinterService(nullptr); // the workstation's own printing
    modal.then([&](QDialog &dialog) {
        auto *printers = dialog.findChild<QComboBox *>(QStringLiteral("printers"));
        auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
        ASSERT_TRUE(printers && file)
            << "not the print dialog: " << dialog.objectName().toStdString();
        // The file printer entry is found by its label, and the test stops if the dialog does not
        // list it.
        const int toFile = printers->findText(QStringLiteral("Print to File (PDF)"));
        ASSERT_GE(toFile, 0);
        printers->setCurrentIndex(toFile);
        file->setText(pdf);
        dialog.accept();
    });
    bool done = false;
    // Catching the exception turns its message into a failure and still lets the previous service
    // be reinstalled.
    try {
        done = framework::printReport(pages, nullptr, true);
    } catch (const std::exception &e) {
        ADD_FAILURE() << e.what();
    }
    framework::installPrinterService(std::move(capture));
    EXPECT_TRUE(done);
    EXPECT_EQ(modal.shown(), QStringList{"PrintDialog1"});
    expectInOrder(test::pdfText(pdf), {"Relatório em arquivo", "Emissão:"});
}

// save registers the export window's callback, which fills in the path and format and presses
// Salvar, then calls exportar_relatorio. Each step then checks the message texts and the written
// file.
TEST_F(Printing, ExportWritesThePdfAndAsksBeforeReplacingAFile)
{
    ItemCodes list;
    list.Q_Itens->Open();
    framework::TF_Listagem report;
    report.CriaRelatorio(list.DBGrid1);

    framework::TF_Print_Form5 printForm;
    EXPECT_FALSE(printForm.B_Exportar->isVisibleTo(&printForm));
    const QString base = dir.file(QStringLiteral("itens"));
    const QString pdf = base + QStringLiteral(".pdf");
    const auto save = [&](const QString &path, int format) {
        modal.then([&, path, format](QDialog &dialog) {
            auto &window = static_cast<framework::TF_RelatorioExportar &>(dialog);
            EXPECT_EQ(window.windowTitle(), "Exportar");
            EXPECT_EQ(window.B_Localiza->text(), "&Salvar");
            EXPECT_EQ(window.cxComboFormaExportar->currentIndex(), 0); // the worksheet first
            window.caminho->setText(path);
            window.cxComboFormaExportar->setCurrentIndex(format);
            window.B_Localiza->click();
            dialog.done(ui::mrOk);
        });
        printForm.exportar_relatorio(list.Q_Itens, &report.report(), 4);
    };

    // An empty path is refused with a message.
    save(QString(), 1);
    EXPECT_EQ(dialogs.texts(), QStringList{"Não foi informado o caminho para salvar o arquivo. "
                                           "Por favor, verifique!"});
    dialogs.clear();

    // Format 1 with the base name writes base plus .pdf.
    save(base, 1);
    EXPECT_EQ(dialogs.texts(), QStringList{"Relatório exportado com sucesso"});
    expectInOrder(test::pdfText(pdf), {"Título do Relatório", "Bomba centrífuga", "Correia em V"});

    // An existing file: No keeps it, Yes writes it again.
    QFile::resize(pdf, 10);
    dialogs.clear();
    dialogs.answer({ui::mrNo});
    save(base, 1);
    EXPECT_EQ(dialogs.texts(), QStringList{"O Arquivo informado já existe. \nDeseja sobrescrever "
                                           "o arquivo existente?"});
    EXPECT_EQ(QFileInfo(pdf).size(), 10);
    dialogs.clear();
    dialogs.answer({ui::mrYes});
    save(base, 1);
    // The overwrite question, then one more message.
    EXPECT_EQ(dialogs.texts().size(), 2);
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    EXPECT_EQ(test::pdfInfo(pdf).pages, 1);

    // The worksheet, in the format the name asks for: the field names, then the rows with
    // typed cells.
    for (const QString &extension : {QStringLiteral(".xls"), QStringLiteral(".xlsx")}) {
        SCOPED_TRACE(extension.toStdString());
        dialogs.clear();
        dialogs.answer({ui::mrNo}); // not opened
        save(base + extension, 0);
        EXPECT_EQ(dialogs.texts(),
                  QStringList{"Exportação concluída! \nDeseja visualizar a planilha?"});
        const test::SheetContents sheet = test::readSheet(base + extension);
        EXPECT_EQ(sheet.sheetNames, QStringList{"Relatório"});
        std::vector<test::SheetCell> firstRows;
        for (const test::SheetCell &cell : sheet.cells)
            if (cell.row <= 1)
                firstRows.push_back(cell);
        // Row 0 holds the field names as text; row 1 holds item 1 as number, text, number and date
        // cells.
        const std::vector<test::SheetCell> expected = {
            {0, 0, "text", "CODIGO"},   {0, 1, "text", "DESCRICAO"},
            {0, 2, "text", "VALOR"},    {0, 3, "text", "DATA_CADASTRO"},
            {1, 0, "number", "1"},      {1, 1, "text", "Bomba centrífuga"},
            {1, 2, "number", "1250.5"}, {1, 3, "date", "2026-01-10T00:00:00"}};
        EXPECT_EQ(firstRows, expected);
        // 24 cells: four columns by six rows, the header row included.
        EXPECT_EQ(sheet.cells.size(), 4u * 6);
    }

    // A file that cannot be written says so and nothing else.
    dialogs.clear();
    // The missing folder makes the write fail, and the only text shown is the error message.
    save(dir.file(QStringLiteral("no/such/folder/itens")), 0);
    EXPECT_EQ(dialogs.texts(), QStringList{"Erro ao Gerar Arquivo! Por favor verifique se esta "
                                           "instalado o programa: Office ou OpenOffice."});
}

} // namespace
