#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <QIcon>
#include <QStyle>
#include <QVBoxLayout>

class QAbstractButton;
class QAction;
class QColor;
class QFrame;
class QMenu;
class QToolBar;

namespace korva::framework {

// Fills the widget's background with the colour (the white strips and the separator lines).
void paintBackground(QWidget *widget, const QColor &color);

// The leave command of the single forms: the button B_Sair closes the form; the pop-up item
// Sair1, with Esc, presses the button (so a disabled B_Sair keeps the form open).
struct LeaveCommand
{
    ui::SpeedButton *B_Sair = nullptr;
    QMenu *PopupMenu3 = nullptr;
    QAction *Sair1 = nullptr;
};

// The common body of the plain forms: a white tool-bar strip on top (Panel_ToolBar holding
// Panel_TopToolBar with the tool bar ToolBar1, closed by the line Bevel_Panel) and a client area
// below it for the screen's own controls.
//
// A derived screen adds its tool-bar buttons with addButton() (or any widget with
// addToolBarWidget()); they line up ahead of the leave button. Its content goes into
// contentLayout(), the layout of clientArea(). It sets its own caption, objectName and size.
//
// The single forms turn key preview on; with it, Enter moves on: to the next visible column in a
// grid (a QTableView, wrapping to the first), otherwise to the next control. A screen that
// overrides formKeyPress calls PlainForm::formKeyPress for the keys it leaves alone.
class PlainForm : public ui::Form
{
    Q_OBJECT

public:
    QFrame *Panel_ToolBar = nullptr;
    QFrame *Bevel_Panel = nullptr;
    QWidget *Panel_TopToolBar = nullptr;
    QToolBar *ToolBar1 = nullptr;

    QToolBar *toolBar() const { return ToolBar1; }
    QWidget *clientArea() const { return clientArea_; }
    QVBoxLayout *contentLayout() const { return contentLayout_; }

    // A new tool-bar button ahead of the leave button; connect its click with ui::onClick.
    ui::SpeedButton *addButton(const QString &name, const QString &caption,
                               const QString &hint = {}, const QIcon &glyph = {});
    // The same with one of the style's standard pictures as the glyph.
    ui::SpeedButton *addButton(const QString &name, const QString &caption, const QString &hint,
                               QStyle::StandardPixmap glyph);
    void addToolBarWidget(QWidget *widget);
    // The leave button B_Sair: the last of the strip, whatever the screen adds later.
    ui::SpeedButton *addLeaveButton(const QString &caption, const QString &hint);

    bool isSizeable() const { return sizeable_; }

protected:
    enum class Family {
        Plain,         // Enter moves on even inside a memo
        WithSeparator, // a separator panel under the tool bar; Enter stays in a memo
    };
    PlainForm(Family family, QWidget *parent);

    // What makes a form single: sizeable, key preview, and the leave command.
    LeaveCommand makeSingle(const QString &caption, const QString &hint,
                            const QString &itemCaption);

    // A single border keeps the size the screen gave the form; a sizeable one may be resized.
    void setSizeable(bool sizeable);

    // The form's pop-up menu; the shortcuts of its items work on the whole form.
    QMenu *addPopupMenu(const QString &name);
    // An item of a pop-up menu that presses `button` (nothing happens while it is disabled).
    static QAction *addPressingItem(QMenu *menu, const QString &name, const QString &caption,
                                    const QKeySequence &shortcut, QAbstractButton *button);

    bool formKeyPress(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

    static bool isPlainEnter(const QKeyEvent *event);
    // Enter in a grid: the next visible column of the row, after the last back to the first.
    // False when `focus` is not in a grid.
    bool moveInGrid(QWidget *focus);

private:
    Family family_;
    bool sizeable_ = false;
    QWidget *clientArea_ = nullptr;
    QVBoxLayout *contentLayout_ = nullptr;
    QAction *leaveSlot_ = nullptr; // the tool-bar place of the leave button, once added
};

class TF_Global_Form : public PlainForm
{
    Q_OBJECT

public:
    explicit TF_Global_Form(QWidget *parent = nullptr);
};

class TF_Single_Form : public TF_Global_Form, public LeaveCommand
{
    Q_OBJECT

public:
    explicit TF_Single_Form(QWidget *parent = nullptr);
};

class TF_Global_Form5 : public PlainForm
{
    Q_OBJECT

public:
    explicit TF_Global_Form5(QWidget *parent = nullptr);

    QFrame *Panel_Separator = nullptr;
};

class TF_Single_Form5 : public TF_Global_Form5, public LeaveCommand
{
    Q_OBJECT

public:
    explicit TF_Single_Form5(QWidget *parent = nullptr);
};

} // namespace korva::framework
