/*
 * Window helpers: a one-key search in a grid, a recursive switch of a container's controls between
 * editable and read-only, and a check whether a query's current row differs from what it held.
 * HabilitaControles walks child widgets with the local predicates, descending only into containers
 * that are not single controls. RegistroAlterado compares field by field, blobs by bytes and other
 * types by display text.
 */
#include "framework/U_KORVA_Controles.h"

#include "platform/db/Query.h"
#include "platform/db/ValueText.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Screen.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace korva {

namespace {

// Controls whose inner widgets are their own business, never visited one by one.
bool isSingleControl(const QWidget *widget)
{
    // These count as whole controls: a combo box's inner line edit or a scroll area's viewport is
    // never visited or switched on its own.
    return qobject_cast<const QLineEdit *>(widget) ||
           qobject_cast<const QAbstractSpinBox *>(widget) ||
           qobject_cast<const QComboBox *>(widget) ||
           qobject_cast<const QAbstractScrollArea *>(widget) ||
           qobject_cast<const QAbstractButton *>(widget);
}

bool hasChildWidgets(const QWidget *widget)
{
    for (const QObject *child : widget->children()) {
        // Children that are windows, such as dialogs parented to the container, do not make it a
        // container.
        if (child->isWidgetType() && !static_cast<const QWidget *>(child)->isWindow())
            return true;
    }
    return false;
}

// A plain edit or a data-aware edit: made read-only rather than disabled.
bool isPlainOrDataEdit(const QWidget *widget)
{
    // Only an exact QLineEdit matches, or a class named exactly korva::ui::DBEdit; subclasses of
    // QLineEdit fall through to takesEnabled.
    return widget->metaObject() == &QLineEdit::staticMetaObject ||
           widget->metaObject()->className() == QByteArrayLiteral("korva::ui::DBEdit");
}

bool takesEnabled(const QWidget *widget)
{
    // inherits() matches by class name up the hierarchy, so subclasses of these kinds also take
    // setEnabled.
    static const char *const kinds[] = {
        "QLineEdit",
        "QPlainTextEdit",
        "QTextEdit",
        "QAbstractButton",
        "korva::ui::RadioGroup",
        "korva::ui::DBRadioGroup",
        "korva::ui::DateEdit",
        "korva::ui::DBLookupComboBox",
        "korva::ui::GridTableView",
    };
    for (const char *kind : kinds) {
        if (widget->inherits(kind))
            return true;
    }
    return false;
}

QString comparableText(const QVariant &value)
{
    return db::displayText(value);
}

} // namespace

void LocalizaNoGrid(ui::DBGrid *grid, QChar tecla)
{
    // Held for the whole call, early returns included.
    ui::HourglassCursor hourglass;
    db::Query *dataset = grid ? grid->dataset() : nullptr;
    if (!dataset || !dataset->isOpen())
        return;
    const std::optional<db::Field> field = grid->selectedField();
    if (!field)
        return;
    // Only text, integer and float columns are searched; any other type returns without moving.
    switch (field->dataType()) {
    case db::FieldType::String:
    case db::FieldType::Integer:
    case db::FieldType::Float:
        break;
    default:
        return;
    }
    try {
        // Example: typing "a" moves to the first row whose value starts with "a" or "A".
        dataset->Locate(field->name(), QString(tecla), db::CaseInsensitive | db::PartialKey);
    } catch (const std::exception &) {
        // A failed search leaves the grid where it was.
    }
}

void HabilitaControles(QWidget *container, bool enable)
{
    if (!container)
        return;
    for (QObject *child : container->children()) {
        if (!child->isWidgetType())
            continue;
        auto *control = static_cast<QWidget *>(child);
        if (control->isWindow())
            continue;
        // Children are handled before the container itself, which is then switched only if it
        // matches one of the predicates.
        if (!isSingleControl(control) && hasChildWidgets(control))
            HabilitaControles(control, enable);
        if (isPlainOrDataEdit(control))
            static_cast<QLineEdit *>(control)->setReadOnly(!enable);
        else if (takesEnabled(control))
            control->setEnabled(enable);
    }
}

bool RegistroAlterado(db::Query *query)
{
    // A missing, closed or empty query always reports no change.
    if (!query || !query->isOpen() || query->isEmpty())
        return false;
    const db::DatasetState state = query->state();
    if (state != db::DatasetState::Edit && state != db::DatasetState::Insert)
        return false;
    for (int i = 0; i < query->fieldCount(); ++i) {
        if (query->isLocalField(i)) // never stored, never compared with the stored row
            continue;
        const db::Field field = query->field(i);
        if (state == db::DatasetState::Insert) {
            // In insert state, any non-null stored field counts as a change, whatever put the
            // value there.
            if (!field.isNull())
                return true;
        } else if (field.dataType() == db::FieldType::Blob) {
            if (field.asBlob() != field.oldValue().toByteArray())
                return true;
        } else if (comparableText(field.value()) != comparableText(field.oldValue())) {
            return true;
        }
    }
    return false;
}

} // namespace korva
