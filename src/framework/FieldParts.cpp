/*
 * Helpers shared by every screen. They run a parameterised select or read a single value, show a
 * message or refuse a step, and test whether a value is blank or a dataset is being edited. They
 * also build the field grid, bound edits, labels and buttons in one fixed style. The builders only
 * create and configure widgets parented to the given widget, and the caller places them in a
 * layout.
 */
#include "framework/FieldParts.h"

#include "platform/db/Query.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace korva::framework {

std::unique_ptr<db::Query> openSelect(const QString &sql, const Bindings &params)
{
    auto query = std::make_unique<db::Query>();
    query->setSql(sql);
    // The parameters are set by name before Open. The caller owns the returned query, which is
    // already open.
    for (const auto &[name, value] : params)
        query->paramByName(name).setValue(value);
    query->Open();
    return query;
}

QVariant selectValue(const QString &sql, const Bindings &params)
{
    const std::unique_ptr<db::Query> query = openSelect(sql, params);
    // An empty result gives a null QVariant, so the caller cannot tell "no row" from a null in the
    // first column.
    return query->isEmpty() ? QVariant() : query->field(0).value();
}

void tell(const QString &text, ui::MsgDlgType type)
{
    ui::MessageDlg(text, type, ui::MsgDlgButton::Ok);
}

// Order matters: the message is shown first, then the focus moves, then abortAction stops the
// step. The header marks refuse as noreturn, so nothing after a refuse call runs.
void refuse(const QString &text, ui::MsgDlgType type, QWidget *field)
{
    tell(text, type);
    focusField(field);
    ui::abortAction();
}

bool isBlank(const QVariant &value)
{
    // Null, "" and whitespace-only text such as "  " all count as blank, but 0 does not, because
    // "0" stays non-empty after trimming.
    return value.isNull() || value.toString().trimmed().isEmpty();
}

bool isEditing(const db::Query *query)
{
    // A null query returns false, as does any state other than Edit or Insert.
    return query &&
           (query->state() == db::DatasetState::Edit || query->state() == db::DatasetState::Insert);
}

void focusField(QWidget *control)
{
    // Only a visible, enabled control that lacks the focus gets it, so refusing a field whose
    // window is hidden does not move anything.
    if (control && !control->hasFocus() && control->isVisible() && control->isEnabled())
        control->setFocus();
}

QGridLayout *fieldsPanel(QWidget *parent)
{
    // The grid goes on a new child widget named Panel_Campos rather than on the parent, with zero
    // margins and 6-pixel spacing. The caller reaches that panel through parentWidget().
    auto *fields = new QWidget(parent);
    fields->setObjectName(QStringLiteral("Panel_Campos"));
    auto *grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    return grid;
}

ui::DBEdit *boundEdit(QWidget *parent, const QString &name, ui::DataSource &source,
                      const QString &field)
{
    auto *edit = new ui::DBEdit(parent);
    edit->setObjectName(name);
    edit->setDataSource(&source);
    edit->setDataField(field);
    return edit;
}

void makeDisplayOnly(ui::DBEdit *edit)
{
    edit->setReadOnly(true);
    // NoFocus keeps Tab and clicks from landing on the edit, and painting its base in the window
    // colour marks it as not typeable.
    edit->setFocusPolicy(Qt::NoFocus);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    edit->setPalette(palette);
}

QLabel *fieldLabel(QWidget *parent, const QString &name, const QString &caption, QWidget *buddy)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    return label;
}

QLabel *fieldLabel(QWidget *parent, const QString &caption, QWidget *buddy)
{
    // This overload leaves the label's object name empty.
    return fieldLabel(parent, QString(), caption, buddy);
}

ui::SpeedButton *searchButton(QWidget *parent, const QString &name, const QString &hint,
                              SearchLook look)
{
    // The Dots look gets the text "..." and a fixed width of 26 pixels. The icon look gets no text
    // and the style's file-dialog contents icon.
    auto *button = new ui::SpeedButton(
        name, look == SearchLook::Dots ? QStringLiteral("...") : QString(), hint, parent);
    if (look == SearchLook::Dots) {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setFixedWidth(26);
    } else {
        button->setIcon(parent->style()->standardIcon(QStyle::SP_FileDialogContentsView));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    // With auto-raise off, the button's frame is drawn even when the mouse is not over it.
    button->setAutoRaise(false);
    return button;
}

ui::SpeedButton *sideButton(QWidget *parent, const QString &name, const QString &caption,
                            const QString &hint, QStyle::StandardPixmap glyph)
{
    auto *button = new ui::SpeedButton(name, caption, hint, parent);
    button->setIcon(parent->style()->standardIcon(glyph));
    button->setAutoRaise(false);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The expanding horizontal, fixed vertical policy lets the button fill the column's width
    // while keeping its own height.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace korva::framework
