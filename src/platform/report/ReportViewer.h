#pragma once

#include "platform/report/Layout.h"

#include <QAbstractScrollArea>

namespace korva::report {

// Shows a laid-out report one page at a time, centred on grey, scrolled vertically when the
// zoom makes the page taller than the view.
class ReportViewer : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum class ZoomMode { PageWidth, WholePage, Percent };

    explicit ReportViewer(QWidget *parent = nullptr);

    const Layout &reportLayout() const { return layout_; }
    void setReportLayout(Layout layout); // shows its first page
    int pageCount() const { return layout_.pageCount(); }

    int currentPage() const { return page_; } // 1-based; 0 without pages
    void setCurrentPage(int page);            // clamped to the pages there are
    void firstPage() { setCurrentPage(1); }
    void lastPage() { setCurrentPage(pageCount()); }
    void nextPage() { setCurrentPage(page_ + 1); }
    void priorPage() { setCurrentPage(page_ - 1); }

    ZoomMode zoomMode() const { return mode_; }
    void setZoomMode(ZoomMode mode);
    void setZoomPercent(int percent); // and the mode Percent
    int zoomPercent() const;          // the scale in effect, 100 = the paper's real size
    double dotsPerMm() const;         // screen pixels per millimetre of paper

    // Vertical scrolling in steps of the scroll bar; at the ends of the page.
    void scrollSteps(int steps);
    void scrollToTop();
    void scrollToBottom();
    bool atTop() const;
    bool atBottom() const;

    QString statusText() const; // "Página 2 de 5"

Q_SIGNALS:
    void pageChanged(int page);
    void statusChanged(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QSize pageSizePx() const;
    void updateScrollBars();

    Layout layout_;
    int page_ = 0;
    ZoomMode mode_ = ZoomMode::PageWidth;
    int percent_ = 100;
};

} // namespace korva::report
