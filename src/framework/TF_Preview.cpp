/*
 * Builds the preview window and shows one report in it. The constructor creates the print and
 * paging buttons, the page edit, the zoom list, the viewer and the status label, and connects
 * them. Execute only stores the pages in pending_ and opens the window modally; formShow then
 * gives them to the viewer, at page width. The viewer's pageChanged and statusChanged signals keep
 * the page edit and the status label in step. Keys pressed while the page edit has the focus go
 * through pageKey before the base form sees them.
 */
#include "framework/TF_Preview.h"

#include "framework/NumEdit.h"
#include "framework/Printing.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ModalRunner.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>

#include <cmath>

namespace korva::framework {

namespace {

// Positions of the first three items of AdrockComboBox1, in the order they are added; applyZoom
// matches on these positions.
enum ZoomEntry { PageWidth, WholePage, NormalSize };
// Its order must match the items added below, because applyZoom picks an entry by its position in
// the list: item 3 maps to Percentages[0] = 10, and item 8 maps to Percentages[5] = 150.
const int Percentages[] = {10, 25, 50, 75, 100, 150}; // entries 3 onwards

} // namespace

TF_Preview::TF_Preview(QWidget *parent)
    : PlainForm(Family::Plain, parent)
{
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(QStringLiteral("Visualização"));
    setSizeable(true);
    setKeyPreview(true);
    resize(980, 760);

    B_Imprime = addButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                          QStringLiteral("Imprimir o relatório"), QStyle::SP_DialogSaveButton);
    B_Primeira = addButton(QStringLiteral("B_Primeira"), {}, QStringLiteral("Primeira página"),
                           QStyle::SP_MediaSkipBackward);
    B_Anterior = addButton(QStringLiteral("B_Anterior"), {}, QStringLiteral("Página anterior"),
                           QStyle::SP_MediaSeekBackward);
    B_Proxima = addButton(QStringLiteral("B_Proxima"), {}, QStringLiteral("Próxima página"),
                          QStyle::SP_MediaSeekForward);
    B_Ultima = addButton(QStringLiteral("B_Ultima"), {}, QStringLiteral("Última página"),
                         QStyle::SP_MediaSkipForward);
    // These buttons are created with empty captions, so only their icons are shown.
    for (ui::SpeedButton *button : {B_Primeira, B_Anterior, B_Proxima, B_Ultima})
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);

    auto *paging = new QLabel(QStringLiteral(" Paginação "), this);
    paging->setObjectName(QStringLiteral("Label1"));
    addToolBarWidget(paging);
    NumEdit1 = new TNumEdit(this);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    // Page numbers are whole, with no separator, so the edit shows a value such as 12 and never
    // 1.2 or 12.0.
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(false);
    NumEdit1->setFixedWidth(60);
    addToolBarWidget(NumEdit1);

    AdrockComboBox1 = new QComboBox(this);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    AdrockComboBox1->addItems({QStringLiteral("Largura da Página"), QStringLiteral("Página Inteira"),
                               QStringLiteral("Tamanho Normal")});
    for (int percent : Percentages)
        AdrockComboBox1->addItem(QStringLiteral("%1%").arg(percent));
    addToolBarWidget(AdrockComboBox1);
    addLeaveButton(QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));

    // The viewer gets stretch 1, so it takes all spare height; the status line keeps only its own
    // height.
    ppViewer1 = new report::ReportViewer(clientArea());
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    contentLayout()->addWidget(ppViewer1, 1);
    L_Status = new QLabel(clientArea());
    L_Status->setObjectName(QStringLiteral("L_Status"));
    L_Status->setContentsMargins(6, 2, 6, 2);
    contentLayout()->addWidget(L_Status);

    PopupMenu1 = addPopupMenu(QStringLiteral("PopupMenu1"));
    Imprime1 = addPressingItem(PopupMenu1, QStringLiteral("Imprime1"), QStringLiteral("Imprime"),
                               QKeySequence(Qt::CTRL | Qt::Key_P), B_Imprime);
    IrParaPagina1 = PopupMenu1->addAction(QStringLiteral("Ir para página ..."));
    IrParaPagina1->setObjectName(QStringLiteral("IrParaPagina1"));
    IrParaPagina1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = PopupMenu1->addAction(QStringLiteral("Zoom"));
    Zoom1->setObjectName(QStringLiteral("Zoom1"));
    Zoom1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // B_Sair is looked up by name among the form's children, so this must come after
    // addLeaveButton above.
    Sair1 = addPressingItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("Sair"),
                            QKeySequence(Qt::Key_Escape), findChild<ui::SpeedButton *>(
                                                              QStringLiteral("B_Sair")));

    // The third argument is the askPrinter flag that TF_Print_Form::Print also passes on.
    ui::onClick(B_Imprime, [this] {
        printReport(ppViewer1->reportLayout(), this, true);
    });
    ui::onClick(B_Primeira, [this] { ppViewer1->firstPage(); });
    ui::onClick(B_Anterior, [this] { ppViewer1->priorPage(); });
    ui::onClick(B_Proxima, [this] { ppViewer1->nextPage(); });
    ui::onClick(B_Ultima, [this] { ppViewer1->lastPage(); });
    ui::onTrigger(IrParaPagina1, [this] {
        NumEdit1->setFocus();
        NumEdit1->selectAll();
    });
    ui::onTrigger(Zoom1, [this] { AdrockComboBox1->setFocus(); });
    // activated is sent only for a user's choice, so the setCurrentIndex call in formShow does not
    // come through here; formShow calls applyZoom itself.
    connect(AdrockComboBox1, &QComboBox::activated, this, [this](int index) {
        ui::guarded(this, [&] { applyZoom(index); });
    });
    connect(NumEdit1, &QLineEdit::editingFinished, this, [this] {
        ui::guarded(this, [&] { goToTypedPage(); });
    });
    // Keeps the edit showing the current page when the page changes through the buttons or the
    // keys.
    connect(ppViewer1, &report::ReportViewer::pageChanged, this,
            [this](int page) { NumEdit1->setValue(page); });
    connect(ppViewer1, &report::ReportViewer::statusChanged, L_Status, &QLabel::setText);
}

// Report.layout() lays out the pages here, before the window opens.
int TF_Preview::Execute(report::Report &Report)
{
    return Execute(Report.layout());
}

int TF_Preview::Execute(report::Layout layout)
{
    // The layout waits in pending_ until formShow, which attaches it only when the window is
    // shown.
    pending_ = std::move(layout);
    return ShowModal();
}

void TF_Preview::formShow()
{
    // Executed stays false until the pending layout has been handed to the viewer.
    Executed = false;
    // setCurrentIndex does not emit activated, so applyZoom is called directly to put the viewer
    // at page width as well.
    AdrockComboBox1->setCurrentIndex(PageWidth);
    applyZoom(PageWidth);
    // The report is generated for the viewer as the page edit takes the focus.
    ppViewer1->setReportLayout(std::move(pending_));
    // pending_ is emptied after the move, so a later show with no new Execute gives the viewer an
    // empty layout.
    pending_ = {};
    Executed = true;
    L_Status->setText(ppViewer1->statusText());
    NumEdit1->setValue(ppViewer1->currentPage());
    // The focus goes to the page edit so that the paging keys in formKeyPress work at once.
    NumEdit1->setFocus();
}

void TF_Preview::applyZoom(int index)
{
    switch (index) {
    case PageWidth:
        ppViewer1->setZoomMode(report::ReportViewer::ZoomMode::PageWidth);
        break;
    case WholePage:
        ppViewer1->setZoomMode(report::ReportViewer::ZoomMode::WholePage);
        break;
    case NormalSize:
        ppViewer1->setZoomPercent(100);
        break;
    default:
        // Only items 3 to 8 reach this line: for item 4, 4 - 2 - 1 = 1 gives 25%. Any other index,
        // such as -1, leaves the zoom as it was.
        if (index > NormalSize && index - NormalSize - 1 < int(std::size(Percentages)))
            ppViewer1->setZoomPercent(Percentages[index - NormalSize - 1]);
        break;
    }
    // Moving the focus back lets the paging keys keep working after a zoom choice.
    NumEdit1->setFocus(); // back to paging
}

void TF_Preview::goToTypedPage()
{
    // The edit's value is rounded to the nearest page: 2.6 goes to page 3.
    const int page = int(std::lround(NumEdit1->Value()));
    // The viewer is set only when the page differs from the current one.
    if (page != ppViewer1->currentPage())
        ppViewer1->setCurrentPage(page);
    NumEdit1->setValue(ppViewer1->currentPage()); // a page beyond the last shows the last
}

// Keys are routed to pageKey only while NumEdit1 has the focus; true means the key was consumed.
bool TF_Preview::formKeyPress(QKeyEvent *event)
{
    if (focusWidget() == NumEdit1 && pageKey(event))
        return true;
    return PlainForm::formKeyPress(event);
}

bool TF_Preview::pageKey(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    report::ReportViewer &viewer = *ppViewer1;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        goToTypedPage();
        return true;
    case Qt::Key_PageUp:
        // At the top of any page after the first, Page Up turns back and shows the bottom of the
        // previous page, so reading continues upward; otherwise it scrolls ten steps up.
        if (viewer.atTop() && viewer.currentPage() > 1) {
            viewer.priorPage();
            viewer.scrollToBottom();
        } else {
            viewer.scrollSteps(-10);
        }
        return true;
    case Qt::Key_PageDown:
        // Works like Page Up in the other direction: at the bottom of any page before the last, it
        // shows the top of the next page.
        if (viewer.atBottom() && viewer.currentPage() < viewer.pageCount()) {
            viewer.nextPage();
            viewer.scrollToTop();
        } else {
            viewer.scrollSteps(10);
        }
        return true;
    case Qt::Key_Home:
        ctrl ? viewer.firstPage() : viewer.scrollToTop();
        return true;
    case Qt::Key_End:
        ctrl ? viewer.lastPage() : viewer.scrollToBottom();
        return true;
    case Qt::Key_Up:
        viewer.scrollSteps(-1);
        return true;
    case Qt::Key_Down:
        viewer.scrollSteps(1);
        return true;
    // Other keys, such as digits, fall through to the base form and to the edit.
    default:
        return false;
    }
}

} // namespace korva::framework
