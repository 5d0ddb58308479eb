/*
 * Builds the shared body of the plain forms: a frameless white strip holding the tool bar and a
 * one-pixel line, and under it a client area whose layout takes the screen's controls. Tool-bar
 * buttons pass through addToolBarWidget, which matches their look to the tool bar and places them
 * ahead of the leave button once addLeaveButton has recorded its place. makeSingle turns a form
 * single: sizeable, key preview on, a leave button, and a pop-up item whose Esc shortcut clicks
 * that button. With key preview, formKeyPress turns a plain Enter into a move to the next grid
 * column or the next control, and showEvent freezes the size of forms that are not sizeable.
 */
#include "framework/PlainForms.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace korva::framework {

namespace {

const QString untitled = QStringLiteral("<Inserir um Título>");
constexpr QSize defaultSize(640, 440);

// A frameless QFrame with its objectName set, used for the strip, the line under the tool bar and
// the separator band.
QFrame *panel(const QString &name, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::NoFrame);
    return frame;
}

bool isMemo(const QWidget *widget)
{
    // Both plain and rich text edits count as memos, where Enter may have to stay a line break.
    return qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QTextEdit *>(widget);
}

// The grid that owns the widget: the view itself, or the cell editor inside its viewport.
QTableView *gridOf(QWidget *widget)
{
    // The walk stops before the window itself, so it never reaches past the form; the nearest
    // QTableView ancestor wins, which for a cell editor is the view whose viewport holds it.
    for (QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (auto *view = qobject_cast<QTableView *>(w))
            return view;
    }
    return nullptr;
}

} // namespace

void paintBackground(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    // Without automatic fill a child widget does not paint its Window colour, and the palette
    // change alone would not show.
    widget->setAutoFillBackground(true);
}

PlainForm::PlainForm(Family family, QWidget *parent)
    : ui::Form(parent)
    , family_(family)
{
    setWindowTitle(untitled);
    // Every form starts with a single border; makeSingle later turns it sizeable, and showEvent
    // fixes the size only while it is not.
    setSizeable(false);
    resize(defaultSize);

    auto *formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);

    Panel_ToolBar = panel(QStringLiteral("Panel_ToolBar"), this);
    paintBackground(Panel_ToolBar, Qt::white);
    auto *stripLayout = new QVBoxLayout(Panel_ToolBar);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->setSpacing(0);

    Panel_TopToolBar = new QWidget(Panel_ToolBar);
    Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    auto *topLayout = new QHBoxLayout(Panel_TopToolBar);
    topLayout->setContentsMargins(4, 2, 4, 2);
    topLayout->setSpacing(0);

    ToolBar1 = new QToolBar(Panel_TopToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    // The WithSeparator family shows 24-pixel glyphs with captions underneath; the plain family
    // shows 16-pixel glyphs with captions beside them.
    const bool glyphAbove = family == Family::WithSeparator;
    ToolBar1->setToolButtonStyle(glyphAbove ? Qt::ToolButtonTextUnderIcon
                                            : Qt::ToolButtonTextBesideIcon);
    ToolBar1->setIconSize(glyphAbove ? QSize(24, 24) : QSize(16, 16));
    topLayout->addWidget(ToolBar1, 1);
    stripLayout->addWidget(Panel_TopToolBar);

    Bevel_Panel = panel(QStringLiteral("Bevel_Panel"), Panel_ToolBar);
    // A one-pixel strip in the palette's Mid colour draws the line that closes the tool-bar strip.
    Bevel_Panel->setFixedHeight(1);
    paintBackground(Bevel_Panel, QApplication::palette().color(QPalette::Mid));
    stripLayout->addWidget(Bevel_Panel);
    formLayout->addWidget(Panel_ToolBar);

    clientArea_ = new QWidget(this);
    clientArea_->setObjectName(QStringLiteral("Panel_Client"));
    contentLayout_ = new QVBoxLayout(clientArea_);
    contentLayout_->setContentsMargins(8, 8, 8, 8);
    contentLayout_->setSpacing(6);
    // Stretch 1 gives the client area all extra height, so the strip keeps its own height when the
    // form grows.
    formLayout->addWidget(clientArea_, 1);
}

ui::SpeedButton *PlainForm::addButton(const QString &name, const QString &caption,
                                      const QString &hint, const QIcon &glyph)
{
    auto *button = new ui::SpeedButton(name, caption, hint, ToolBar1);
    button->setIcon(glyph);
    addToolBarWidget(button);
    return button;
}

ui::SpeedButton *PlainForm::addButton(const QString &name, const QString &caption,
                                      const QString &hint, QStyle::StandardPixmap glyph)
{
    return addButton(name, caption, hint, style()->standardIcon(glyph));
}

void PlainForm::addToolBarWidget(QWidget *widget)
{
    if (auto *button = qobject_cast<QToolButton *>(widget)) {
        // Every button of the strip looks alike, whichever way it was made.
        button->setToolButtonStyle(ToolBar1->toolButtonStyle());
        button->setIconSize(ToolBar1->iconSize());
        // Captions under their glyphs: a common width keeps short ones from looking cramped.
        if (button->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
            button->setMinimumWidth(64);
    }
    // Before addLeaveButton runs, leaveSlot_ is null and widgets are appended; afterwards each one
    // is inserted before the leave button's action, so that button stays last.
    if (leaveSlot_)
        ToolBar1->insertWidget(leaveSlot_, widget);
    else
        ToolBar1->addWidget(widget);
}

bool PlainForm::isPlainEnter(const QKeyEvent *event)
{
    const auto key = event->key();
    // The keypad flag is masked so the keypad Enter counts as plain; Enter with Shift, Ctrl or Alt
    // does not.
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return (key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

QMenu *PlainForm::addPopupMenu(const QString &name)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(name);
    // The form raises customContextMenuRequested only under the custom policy; the position
    // arrives in form coordinates and is mapped to the screen for popup.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint &at) { menu->popup(mapToGlobal(at)); });
    return menu;
}

QAction *PlainForm::addPressingItem(QMenu *menu, const QString &name, const QString &caption,
                                    const QKeySequence &shortcut, QAbstractButton *button)
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(name);
    item->setShortcut(shortcut);
    item->setShortcutContext(Qt::WindowShortcut);
    // The menu must have a parent widget; for menus from addPopupMenu it is the form, so the
    // WindowShortcut works anywhere in its window.
    menu->parentWidget()->addAction(item); // the shortcut works while the menu is closed
    ui::onTrigger(item, [button] { button->click(); }); // a disabled button ignores it
    return item;
}

ui::SpeedButton *PlainForm::addLeaveButton(const QString &caption, const QString &hint)
{
    ui::SpeedButton *button = addButton(QStringLiteral("B_Sair"), caption, hint,
                                        style()->standardIcon(QStyle::SP_DialogCloseButton));
    // leaveSlot_ was still null when addButton ran, so the button was appended and the tool bar's
    // last action is the one holding it.
    leaveSlot_ = ToolBar1->actions().constLast();
    ui::onClick(button, [this] { Close(); });
    return button;
}

LeaveCommand PlainForm::makeSingle(const QString &caption, const QString &hint,
                                   const QString &itemCaption)
{
    setSizeable(true);
    setKeyPreview(true);

    LeaveCommand leave;
    leave.B_Sair = addLeaveButton(caption, hint);

    leave.PopupMenu3 = addPopupMenu(QStringLiteral("PopupMenu3"));
    leave.Sair1 = addPressingItem(leave.PopupMenu3, QStringLiteral("Sair1"), itemCaption,
                                  QKeySequence(Qt::Key_Escape), leave.B_Sair);
    return leave;
}

void PlainForm::setSizeable(bool sizeable)
{
    sizeable_ = sizeable;
    Qt::WindowFlags flags =
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (sizeable)
        flags |= Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
    if (sizeable) {
        // A form shown while single has had setFixedSize; lifting both bounds here lets it be
        // resized once it turns sizeable.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void PlainForm::showEvent(QShowEvent *event)
{
    // The single border: the size the screen chose, grown to what its content needs.
    if (!sizeable_ && !event->spontaneous())
        setFixedSize(size().expandedTo(minimumSizeHint()));
    ui::Form::showEvent(event);
}

bool PlainForm::formKeyPress(QKeyEvent *event)
{
    if (!isPlainEnter(event))
        return false;
    QWidget *focus = QApplication::focusWidget();
    // Enter meant for another window, such as a dialog opened from the form, is left to that
    // window.
    if (focus && focus->window() != this)
        return false;
    // The grid check comes first, so Enter in a memo used as a cell editor still moves to the next
    // column.
    if (focus && moveInGrid(focus))
        return true;
    // Only in the WithSeparator family does a memo keep Enter; in the plain family it moves on as
    // anywhere else.
    if (focus && family_ == Family::WithSeparator && isMemo(focus))
        return false;
    selectNext(focus);
    return true;
}

// Enter in a grid goes to the next visible column of the current row, after the last back to
// the first; an open cell editor is committed by the move.
bool PlainForm::moveInGrid(QWidget *focus)
{
    QTableView *grid = gridOf(focus);
    if (!grid)
        return false;
    QAbstractItemModel *model = grid->model();
    // An empty grid still consumes Enter, so the focus does not leave it.
    if (!model || model->rowCount(grid->rootIndex()) == 0)
        return true;

    const QHeaderView *header = grid->horizontalHeader();
    const QModelIndex current = grid->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    const int count = header->count();
    // Positions are visual, so moved columns are followed in screen order; with no current cell,
    // from is -1 and the first step lands on visual column 0 of row 0.
    const int from = current.isValid() ? header->visualIndex(current.column()) : -1;
    for (int step = 1; step <= count; ++step) {
        // Example: count 4 and from 3 (the last column) give (3 + 1) % 4 = 0, the first column; if
        // that one is hidden, step 2 tries column 1. With every column hidden the loop ends
        // without a move and Enter is still consumed.
        const int column = header->logicalIndex((from + step) % count);
        if (!grid->isColumnHidden(column)) {
            grid->setCurrentIndex(model->index(row, column, grid->rootIndex()));
            return true;
        }
    }
    return true;
}

TF_Global_Form::TF_Global_Form(QWidget *parent)
    : PlainForm(Family::Plain, parent)
{
    setObjectName(QStringLiteral("F_Global_Form"));
}

TF_Single_Form::TF_Single_Form(QWidget *parent)
    : TF_Global_Form(parent)
{
    setObjectName(QStringLiteral("F_Single_Form"));
    // Assigning to the LeaveCommand base copies the three pointers that makeSingle created into
    // the form's own B_Sair, PopupMenu3 and Sair1.
    static_cast<LeaveCommand &>(*this) = makeSingle(
        QStringLiteral("&Sair"), QStringLiteral("Cerra la pantalla"), QStringLiteral("&Salir"));
}

TF_Global_Form5::TF_Global_Form5(QWidget *parent)
    : PlainForm(Family::WithSeparator, parent)
{
    setObjectName(QStringLiteral("F_Global_Form5"));
    // A thin band in the window colour parts the strip's line from the content.
    Panel_Separator = panel(QStringLiteral("Panel_Separator"), Panel_ToolBar);
    Panel_Separator->setFixedHeight(3);
    paintBackground(Panel_Separator, QApplication::palette().color(QPalette::Window));
    // Added after the base constructor has built the strip, the band sits under Bevel_Panel.
    Panel_ToolBar->layout()->addWidget(Panel_Separator);
}

TF_Single_Form5::TF_Single_Form5(QWidget *parent)
    : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("F_Single_Form5"));
    static_cast<LeaveCommand &>(*this) = makeSingle(
        QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"), QStringLiteral("&Sair"));
}

} // namespace korva::framework
