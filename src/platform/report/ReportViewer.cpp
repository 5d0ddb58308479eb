/*
 * Shows one page of a Layout at a time on a grey scroll area, scaled by a zoom mode. dotsPerMm
 * turns millimetres into pixels from the zoom mode and viewport size, and both the scroll ranges
 * and paintEvent take the page's pixel size from it. Page numbers are 1-based, with 0 meaning
 * there are no pages.
 */
#include "platform/report/ReportViewer.h"

#include "platform/report/Render.h"

#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace korva::report {

namespace {
constexpr int Gap = 12; // grey around the page, pixels
}

ReportViewer::ReportViewer(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    viewport()->setAutoFillBackground(true);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, QColor(128, 128, 128));
    palette.setColor(QPalette::Base, QColor(128, 128, 128));
    viewport()->setPalette(palette);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
    setFocusPolicy(Qt::StrongFocus);
}

void ReportViewer::setReportLayout(Layout layout)
{
    layout_ = std::move(layout);
    // Resetting to 0 makes setCurrentPage(1) see a change, so the signals fire even when the old
    // layout was also on page 1.
    page_ = 0;
    setCurrentPage(1);
    updateScrollBars();
    viewport()->update();
}

void ReportViewer::setCurrentPage(int page)
{
    // An empty layout gives 0. Asking for the page already shown returns without repainting or
    // signalling.
    const int clamped = pageCount() == 0 ? 0 : std::clamp(page, 1, pageCount());
    if (clamped == page_)
        return;
    page_ = clamped;
    viewport()->update();
    Q_EMIT pageChanged(page_);
    Q_EMIT statusChanged(statusText());
}

QString ReportViewer::statusText() const
{
    if (pageCount() == 0)
        return QStringLiteral("Nenhuma página");
    return QStringLiteral("Página %1 de %2").arg(page_).arg(pageCount());
}

void ReportViewer::setZoomMode(ZoomMode mode)
{
    mode_ = mode;
    updateScrollBars();
    viewport()->update();
}

void ReportViewer::setZoomPercent(int percent)
{
    percent_ = std::clamp(percent, 5, 800);
    setZoomMode(ZoomMode::Percent);
}

double ReportViewer::dotsPerMm() const
{
    // An empty paper size falls back to A4 portrait.
    const QSizeF paper = layout_.paperSize.isEmpty() ? QSizeF(210, 297) : layout_.paperSize;
    const double real = logicalDpiX() / 25.4;
    // The 50 px floor keeps a tiny viewport from giving a zero or negative scale.
    const double width = std::max(50, viewport()->width() - 2 * Gap);
    const double height = std::max(50, viewport()->height() - 2 * Gap);
    switch (mode_) {
    case ZoomMode::PageWidth:
        // With an 800 px wide viewport this is (800 - 24) / 210, about 3.7 px per mm.
        return width / paper.width();
    case ZoomMode::WholePage:
        return std::min(width / paper.width(), height / paper.height());
    case ZoomMode::Percent:
        break;
    }
    // The percentage is relative to the screen's real size: at 96 dpi, 100% gives 96 / 25.4, about
    // 3.78 px per mm.
    return real * percent_ / 100.0;
}

int ReportViewer::zoomPercent() const
{
    // This reports the fitted modes as a percentage too, by dividing by the same real scale.
    return int(std::lround(dotsPerMm() / (logicalDpiX() / 25.4) * 100.0));
}

QSize ReportViewer::pageSizePx() const
{
    const QSizeF paper = layout_.paperSize.isEmpty() ? QSizeF(210, 297) : layout_.paperSize;
    return (paper * dotsPerMm()).toSize();
}

void ReportViewer::updateScrollBars()
{
    const QSize page = pageSizePx();
    const QSize view = viewport()->size();
    // The range is how far the page plus both gaps exceeds the view. It is 0 when the page fits.
    verticalScrollBar()->setRange(0, std::max(0, page.height() + 2 * Gap - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    horizontalScrollBar()->setRange(0, std::max(0, page.width() + 2 * Gap - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
}

void ReportViewer::scrollSteps(int steps)
{
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(bar->value() + steps * bar->singleStep());
}

void ReportViewer::scrollToTop()
{
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

void ReportViewer::scrollToBottom()
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

bool ReportViewer::atTop() const
{
    return verticalScrollBar()->value() <= verticalScrollBar()->minimum();
}

bool ReportViewer::atBottom() const
{
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}

void ReportViewer::paintEvent(QPaintEvent *)
{
    if (page_ == 0)
        return;
    QPainter painter(viewport());
    const QSize page = pageSizePx();
    // A narrower page is centred. A wider one starts at Gap and moves with the horizontal scroll
    // bar.
    const int x = std::max(Gap, (viewport()->width() - page.width()) / 2)
                  - horizontalScrollBar()->value();
    const int y = Gap - verticalScrollBar()->value();
    // The shadow is drawn 3 px down and right before the translation, so the page covers all but
    // its edge.
    painter.fillRect(QRect(x + 3, y + 3, page.width(), page.height()), QColor(80, 80, 80));
    painter.translate(x, y);
    painter.setClipRect(QRect(QPoint(0, 0), page));
    // paintPage takes the 0-based index of the page in the layout.
    paintPage(painter, layout_, page_ - 1, dotsPerMm());
}

void ReportViewer::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The scroll ranges depend on the viewport size.
    updateScrollBars();
}

void ReportViewer::wheelEvent(QWheelEvent *event)
{
    QAbstractScrollArea::wheelEvent(event);
    // paintEvent places the page from the scroll values, so a repaint follows each wheel scroll.
    viewport()->update();
}

} // namespace korva::report
