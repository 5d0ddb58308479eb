/*
 * Binds Qt input widgets to one field of the current row of a dataset reached through a
 * DataSource. Each DataControl owns a FieldLink, a QObject child of its widget, which rebinds when
 * the source's dataset changes and reloads the shown value when the current row or its values
 * change. The user's first accepted change goes through userChanged(), which may call edit() on
 * the dataset. commit() writes controlValue() into the field, and it is also registered as the
 * dataset's record updater so a post takes the typed value. FieldLink watches application focus
 * changes and runs leave() when the focus moves out of its control, pulling the focus back when
 * the exit is refused. Subclasses only supply showValue and controlValue and call userChanged or
 * userClicked from their own change signals.
 */
#include "platform/ui/DataControls.h"

#include "platform/db/ValueText.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Guard.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

namespace korva::ui {

// ---------------------------------------------------------------------------------------
// The link between a control and its field

namespace {

// The control whose refused exit is taking the focus back: others let the focus pass.
QPointer<QWidget> &refocusTarget()
{
    // One pointer shared by every FieldLink, so only one refused control at a time can pull the
    // focus back. Being a QPointer, it clears itself if that widget is destroyed before the queued
    // refocus runs.
    static QPointer<QWidget> target;
    return target;
}

// An exit is running (its error message may move the focus).
bool exitRunning = false;

// The control itself or any of its child widgets. Focus moving between a control's own children is
// therefore not an exit.
bool isInside(const QWidget *widget, const QWidget *control)
{
    return widget == control || control->isAncestorOf(widget);
}

} // namespace

// The per-control state behind DataControl: the source and field name, the value last shown, and
// the loading, modified and starting flags that tell the control's own signals and the dataset's
// echoes apart from real user changes.
class FieldLink : public QObject
{
public:
    // Parented to the control's widget, which is also the context of every connection made here.
    // focusChanged is connected application-wide, so each link sees every focus change and filters
    // for its own control.
    FieldLink(QWidget *control, DataControl *owner)
        : QObject(control)
        , control(control)
        , owner(owner)
    {
        connect(qApp, &QApplication::focusChanged, this, &FieldLink::focusChanged);
    }

    // Setting the same source again does nothing. bindDataset still runs for a null source, so the
    // control is emptied rather than left showing a stale value.
    void setSource(DataSource *newSource)
    {
        if (source == newSource)
            return;
        disconnect(sourceConnection);
        source = newSource;
        if (newSource) {
            sourceConnection =
                connect(newSource, &DataSource::datasetChanged, this, [this] { bindDataset(); });
        }
        bindDataset();
    }

    db::Query *dataset() const { return source ? source->dataset() : nullptr; }

    // -1 while there is no dataset, it is closed, or no field name is set. Otherwise it returns
    // the dataset's own lookup, which callers treat as missing when negative.
    int fieldIndex() const
    {
        db::Query *ds = dataset();
        return ds && ds->isOpen() && !fieldName.isEmpty() ? ds->fieldIndex(fieldName) : -1;
    }

    // Reads the field from the dataset's current record. A null QVariant when the field cannot be
    // resolved, which showValue shows as empty.
    QVariant fieldValue() const
    {
        const int index = fieldIndex();
        return index < 0 ? QVariant() : dataset()->value(dataset()->recNo(), index);
    }

    // Runs on every datasetChanged from the source, including the null sent when the dataset is
    // destroyed. The updater and connections are removed from boundDataset, the dataset they were
    // registered on, which may differ from what dataset() now returns.
    void bindDataset()
    {
        for (const QMetaObject::Connection &connection : datasetConnections)
            disconnect(connection);
        datasetConnections.clear();
        if (boundDataset)
            boundDataset->removeRecordUpdaters(this);
        boundDataset = dataset();
        if (db::Query *ds = dataset()) {
            // A post takes what is still typed here, as leaving the control would.
            ds->addRecordUpdater(this, [this] { owner->commit(); });
            // While userChanged is calling edit(), row movements and resets caused by that call
            // must not reload. A reload there would overwrite the user's first keystroke with the
            // stored value.
            const auto follow = [this] {
                if (!starting)
                    reload();
            };
            datasetConnections = {
                connect(ds, &db::Query::currentChanged, this, follow),
                connect(ds, &db::Query::rowsReset, this, follow),
                connect(ds, &db::Query::rowValuesChanged, this, &FieldLink::rowChanged),
            };
        }
        // Shows the new dataset's value, or empty when there is none, and clears any pending
        // change.
        reload();
    }

    // Only the current row matters. With a pending change and the field still equal to what was
    // shown, only another field changed, so the typed text stays. If this field itself changed,
    // the pending change is dropped and the new value is shown.
    void rowChanged(int row)
    {
        if (starting || row != dataset()->recNo())
            return;
        // A pending change survives changes to other fields of the row.
        if (!modified || fieldValue() != shown)
            reload();
    }

    // loading is raised around showValue because setting a widget's value can emit its change
    // signal. For example, setPlainText fires textChanged. With loading raised, userChanged
    // accepts that signal without marking a change.
    void reload()
    {
        shown = fieldValue();
        loading = true;
        owner->showValue(shown);
        loading = false;
        modified = false;
    }

    // An exit is only a move from inside the control to another widget of the same window. A null
    // new focus, a message box or a popup does not end the control's turn. exitRunning stops a
    // nested exit when leave's error report moves the focus.
    void focusChanged(QWidget *old, QWidget *now)
    {
        if (!old || !isInside(old, control) || !now || isInside(now, control))
            return;
        // Another window (a message, a popup list) does not end the control's turn.
        if (now->window() != control->window() || exitRunning)
            return;
        // While a refused control is taking the focus back, the focus moves this causes must not
        // run other controls' exits.
        if (refocusTarget() && refocusTarget() != control)
            return;
        exitRunning = true;
        const bool accepted = owner->leave();
        exitRunning = false;
        if (accepted)
            return;
        refocusTarget() = control;
        // Deferred to the event loop so the current focus change finishes first. The control is
        // the timer's context, so the call is dropped if the control is deleted meanwhile.
        QTimer::singleShot(0, control, [target = control] {
            target->setFocus(Qt::OtherFocusReason);
            refocusTarget() = nullptr;
        });
    }

    QWidget *control;
    DataControl *owner;
    QPointer<DataSource> source;
    // Kept apart from dataset() so the old dataset's updater can still be removed after the source
    // switches datasets.
    QPointer<db::Query> boundDataset;
    QMetaObject::Connection sourceConnection;
    std::vector<QMetaObject::Connection> datasetConnections;
    QString fieldName;
    QVariant shown;       // the field value the control last showed
    bool loading = false; // the control is showing a value: its change signals are ours
    // True from the user's first accepted change until a commit or reload.
    bool modified = false;
    bool starting = false; // the control is putting the dataset in edit state
};

// Subclasses list the widget base before DataControl, so the widget already exists when the link
// is attached to it.
DataControl::DataControl(QWidget *control)
    : link_(new FieldLink(control, this))
{}

DataControl::~DataControl()
{
    // Before the widget part goes: the link's connections call into this part.
    delete link_;
}

// Connections made with this context are cut when the link is deleted in ~DataControl. This
// happens before the DataControl part is gone, so no signal reaches a half-destroyed control.
QObject *DataControl::linkObject() const
{
    return link_;
}

DataSource *DataControl::dataSource() const
{
    return link_->source;
}

void DataControl::setDataSource(DataSource *source)
{
    link_->setSource(source);
}

const QString &DataControl::dataField() const
{
    return link_->fieldName;
}

// The new field is shown at once, and any pending change is dropped.
void DataControl::setDataField(const QString &name)
{
    link_->fieldName = name;
    link_->reload();
}

db::Query *DataControl::dataset() const
{
    return link_->dataset();
}

std::optional<db::Field> DataControl::field() const
{
    const int index = link_->fieldIndex();
    if (index < 0)
        return std::nullopt;
    return db::Field(dataset(), index);
}

bool DataControl::hasPendingChange() const
{
    return link_->modified;
}

void DataControl::reload()
{
    link_->reload();
}

// Case order: our own signals and changes after the first are accepted as they are. With no field,
// or in a read-only control, the change is undone. In Edit or Insert state the change is only
// marked. With autoEdit off the change is undone. Otherwise edit() is tried, and on failure the
// change is undone and the error reported against the control.
bool DataControl::userChanged()
{
    FieldLink &link = *link_;
    if (link.loading || link.modified)
        return true;
    db::Query *ds = dataset();
    if (!ds || link.fieldIndex() < 0 || isReadOnlyControl()) {
        link.reload();
        return false;
    }
    const db::DatasetState state = ds->state();
    if (state == db::DatasetState::Edit || state == db::DatasetState::Insert) {
        link.modified = true;
        return true;
    }
    if (link.source && !link.source->autoEdit()) {
        link.reload();
        return false;
    }
    // Raised so that follow and rowChanged ignore the signals edit() emits. It is lowered again
    // before the catch reloads, so that reload is not skipped.
    link.starting = true;
    try {
        ds->edit();
    } catch (const std::exception &error) {
        link.starting = false;
        link.reload();
        handleException(link.control, error);
        return false;
    }
    link.starting = false;
    link.modified = true;
    return true;
}

// Does nothing without a pending change. A field that has gone or a read-only control just drops
// the change. If controlValue throws InputError, nothing is written and modified stays set, so the
// typed text survives for the user to correct.
void DataControl::commit()
{
    FieldLink &link = *link_;
    if (!link.modified)
        return;
    std::optional<db::Field> target = field();
    if (!target || isReadOnlyControl()) {
        link.reload();
        return;
    }
    const QVariant value = controlValue();
    db::Query *ds = dataset();
    // Posted by code since the user typed: the change still belongs to the row.
    if (ds->state() == db::DatasetState::Browse)
        ds->edit();
    target->setValue(value);
    // The field's value is read back, so the control shows the stored form of the value. The
    // pending flag is also cleared.
    link.reload();
}

// onExit runs only after commit succeeded. Any std::exception from either step is reported against
// the control. The false result makes FieldLink send the focus back.
bool DataControl::leave()
{
    try {
        commit();
        if (onExit)
            onExit();
        return true;
    } catch (const std::exception &error) {
        handleException(link_->control, error);
        return false;
    }
}

// A click leaves no text to correct, so a failed commit reloads the control to the field's value
// instead of keeping the refused state.
void DataControl::userClicked()
{
    if (!userChanged())
        return;
    try {
        commit();
    } catch (const std::exception &error) {
        reload();
        handleException(link_->control, error);
    }
}

// ---------------------------------------------------------------------------------------
// DBEdit, DBMemo

DBEdit::DBEdit(QWidget *parent)
    : QLineEdit(parent)
    , DataControl(this)
{
    // textEdited is only emitted for user edits, not for setText, so showValue does not come back
    // here.
    connect(this, &QLineEdit::textEdited, linkObject(), [this] { userChanged(); });
}

void DBEdit::showValue(const QVariant &value)
{
    setText(db::displayText(value));
    // Puts the cursor at the start so a long value shows its beginning.
    setCursorPosition(0);
}

// Empty text stores null. For a DateTime field the text goes through DateEdit::parse and is stored
// at the start of that day. For example, "5/3" in that field gives March 5 of the current year at
// 00:00.
QVariant DBEdit::controlValue() const
{
    const QString value = text();
    if (value.isEmpty())
        return {};
    if (std::optional<db::Field> target = field();
        target && target->dataType() == db::FieldType::DateTime) {
        const std::optional<QDate> date = DateEdit::parse(value);
        if (!date)
            throw InputError(QStringLiteral("'%1' não é uma data válida.").arg(value));
        return date->startOfDay();
    }
    return value;
}

void DBEdit::keyPressEvent(QKeyEvent *event)
{
    // Escape undoes a pending change. Without one it reaches QLineEdit as usual.
    if (event->key() == Qt::Key_Escape && hasPendingChange()) {
        reload();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

DBMemo::DBMemo(QWidget *parent)
    : QPlainTextEdit(parent)
    , DataControl(this)
{
    // Without this, Tab would be typed into the text and the keyboard could not leave the memo.
    setTabChangesFocus(true);
    // textChanged also fires for setPlainText. The loading flag in FieldLink makes those calls
    // harmless.
    connect(this, &QPlainTextEdit::textChanged, linkObject(), [this] { userChanged(); });
}

void DBMemo::showValue(const QVariant &value)
{
    setPlainText(db::displayText(value));
}

QVariant DBMemo::controlValue() const
{
    const QString value = toPlainText();
    return value.isEmpty() ? QVariant() : QVariant(value);
}

// ---------------------------------------------------------------------------------------
// DateEdit, DBDateEdit

DateEdit::DateEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // Mask of digits in dd/mm/yyyy form with '_' as the blank, which is why parse strips
    // underscores.
    setInputMask(QStringLiteral("00/00/0000;_"));
    connect(this, &QLineEdit::textEdited, this, &DateEdit::dateEdited);
}

// Empty means no digit anywhere, so the mask's separators and blanks alone count as empty.
bool DateEdit::isEmpty() const
{
    return !text().contains(QRegularExpression(QStringLiteral("\\d")));
}

// Worked cases: "05/03/24" gives 5, 3, 24, and the two-digit year becomes 2024, so the result is 5
// March 2024. "05/03/____" leaves the year -1, so the current year is used. "__/__/____" has no
// digit, so it gives an invalid QDate, meaning empty. "31/02/2024", a missing day or month, or a
// count of parts other than three give nullopt.
std::optional<QDate> DateEdit::parse(const QString &text)
{
    const QStringList parts = text.split(u'/');
    QList<int> numbers;
    bool anyDigit = false;
    for (const QString &part : parts) {
        const QString digits = part.trimmed().remove(u'_');
        anyDigit = anyDigit || !digits.isEmpty();
        if (digits.isEmpty()) {
            numbers.append(-1);
            continue;
        }
        bool ok = false;
        numbers.append(digits.toInt(&ok));
        if (!ok)
            return std::nullopt;
        // A two-digit year belongs to this century.
        if (numbers.size() == 3 && digits.size() <= 2)
            numbers.last() += 2000;
    }
    if (!anyDigit)
        return QDate();
    if (numbers.size() != 3 || numbers[0] < 0 || numbers[1] < 0)
        return std::nullopt;
    const int year = numbers[2] < 0 ? QDate::currentDate().year() : numbers[2];
    const QDate date(year, numbers[1], numbers[0]);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// Both an empty edit and unreadable text give an invalid date. checkedDate is the variant that
// tells the two apart.
QDate DateEdit::date() const
{
    return parse(text()).value_or(QDate());
}

QDate DateEdit::checkedDate() const
{
    const std::optional<QDate> date = parse(text());
    if (!date)
        throw InputError(QStringLiteral("'%1' não é uma data válida.").arg(displayText()));
    return *date;
}

void DateEdit::setDate(const QDate &date)
{
    // The format matches the 00/00/0000 mask, so the text fills it exactly.
    setText(date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    setCursorPosition(0);
}

// setText does not emit textEdited, so dateEdited is emitted here by hand for listeners such as
// DBDateEdit. The cursor is put back so the user keeps their place in the mask.
void DateEdit::stepTo(const QDate &date)
{
    if (isReadOnly() || !date.isValid())
        return;
    const int position = cursorPosition();
    setDate(date);
    setCursorPosition(position);
    Q_EMIT dateEdited();
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    // An empty or unreadable edit counts from today. Up or Down on an empty edit therefore show
    // today rather than a day away from it. Page Up from 31/01/2024 gives 29/02/2024, since
    // QDate::addMonths clamps to the month's last day.
    const QDate current = date().isValid() ? date() : QDate::currentDate();
    const bool alt = event->modifiers() & Qt::AltModifier;
    switch (event->key()) {
    case Qt::Key_Up:
        stepTo(isEmpty() ? current : current.addDays(1));
        return;
    case Qt::Key_Down:
        if (alt) {
            showCalendar();
            return;
        }
        stepTo(isEmpty() ? current : current.addDays(-1));
        return;
    case Qt::Key_PageUp:
        stepTo(current.addMonths(1));
        return;
    case Qt::Key_PageDown:
        stepTo(current.addMonths(-1));
        return;
    case Qt::Key_F4:
        showCalendar();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

// The calendar is a popup that deletes itself on close and opens on the edit's date, or on today.
// A choice goes through stepTo, so it reads as a user change.
void DateEdit::showCalendar()
{
    if (isReadOnly())
        return;
    auto *calendar = new QCalendarWidget(this);
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setSelectedDate(date().isValid() ? date() : QDate::currentDate());
    connect(calendar, &QCalendarWidget::activated, this, [this, calendar](const QDate &chosen) {
        calendar->close();
        stepTo(chosen);
    });
    // Forwarding clicked to activated lets a single click choose a date as well as Enter or a
    // double-click.
    connect(calendar, &QCalendarWidget::clicked, calendar, &QCalendarWidget::activated);
    calendar->move(mapToGlobal(QPoint(0, height())));
    calendar->show();
    calendar->setFocus();
}

DBDateEdit::DBDateEdit(QWidget *parent)
    : DateEdit(parent)
    , DataControl(this)
{
    // dateEdited covers typing as well as the keyboard steps and the calendar, since stepTo emits
    // it.
    connect(this, &DateEdit::dateEdited, linkObject(), [this] { userChanged(); });
}

void DBDateEdit::showValue(const QVariant &value)
{
    setDate(value.isNull() ? QDate() : value.toDateTime().date());
}

// checkedDate raises for unreadable text, and an empty edit stores null. Worked case: stored
// 2024-03-05 14:30, user types 06/03/2024, and 2024-03-06 14:30 is stored. With no stored value
// the time is 00:00.
QVariant DBDateEdit::controlValue() const
{
    const QDate date = checkedDate();
    if (!date.isValid())
        return {};
    // Only the date is shown: a stored time of day stays as it was.
    const std::optional<db::Field> stored = field();
    const QDateTime before = stored && !stored->isNull() ? stored->asDateTime() : QDateTime();
    return QDateTime(date, before.isValid() ? before.time() : QTime(0, 0));
}

// ---------------------------------------------------------------------------------------
// DBCheckBox

DBCheckBox::DBCheckBox(QWidget *parent)
    : DBCheckBox(QString(), parent)
{}

DBCheckBox::DBCheckBox(const QString &caption, QWidget *parent)
    : QCheckBox(caption, parent)
    , DataControl(this)
{
    // clicked comes from the user, not from setChecked in showValue. Each click is committed at
    // once.
    connect(this, &QCheckBox::clicked, linkObject(), [this] { userClicked(); });
}

void DBCheckBox::setValueChecked(const QString &value)
{
    valueChecked_ = value;
    // Reloads so the check state is compared against the new value.
    reload();
}

void DBCheckBox::setValueUnchecked(const QString &value)
{
    valueUnchecked_ = value;
    reload();
}

void DBCheckBox::showValue(const QVariant &value)
{
    // Checked only on an exact text match with valueChecked. Null or any other value,
    // valueUnchecked included, shows unchecked.
    setChecked(!value.isNull() && db::displayText(value) == valueChecked_);
}

QVariant DBCheckBox::controlValue() const
{
    // Always one of the two strings, so this control never stores null.
    return isChecked() ? valueChecked_ : valueUnchecked_;
}

// ---------------------------------------------------------------------------------------
// RadioGroup, DBRadioGroup

RadioGroup::RadioGroup(QWidget *parent)
    : RadioGroup(QString(), parent)
{}

// The grid layout installs itself as the group box's layout, which build() relies on. itemChosen
// is emitted first so DBRadioGroup can commit. onClick then runs only if the clicked button is
// still checked, that is, only if the commit did not reload a different choice.
RadioGroup::RadioGroup(const QString &caption, QWidget *parent)
    : QGroupBox(caption, parent)
    , buttons_(new QButtonGroup(this))
{
    new QGridLayout(this);
    connect(buttons_, &QButtonGroup::idClicked, this, [this](int index) {
        Q_EMIT itemChosen(index);
        if (itemIndex() == index && onClick)
            guarded(this, onClick);
    });
}

void RadioGroup::setItems(const QStringList &items)
{
    items_ = items;
    build();
}

void RadioGroup::setColumns(int columns)
{
    columns_ = std::max(1, columns);
    build();
}

// Buttons are rebuilt from scratch and laid out column by column. With 5 items in 2 columns,
// perColumn is 3: items 0-2 fill column 0 and items 3-4 fill column 1. With no items perColumn is
// 0, hence max(1, ...). The old choice is kept only while it is still in range.
void RadioGroup::build()
{
    const int chosen = itemIndex();
    for (QAbstractButton *button : buttons_->buttons()) {
        buttons_->removeButton(button);
        delete button;
    }
    auto *grid = static_cast<QGridLayout *>(layout());
    const int perColumn = (int(items_.size()) + columns_ - 1) / columns_;
    for (int i = 0; i < items_.size(); ++i) {
        auto *button = new QRadioButton(items_.at(i), this);
        // Each button is named after the group plus its index.
        button->setObjectName(objectName() + QString::number(i));
        buttons_->addButton(button, i);
        grid->addWidget(button, i % std::max(1, perColumn), i / std::max(1, perColumn));
    }
    setItemIndex(chosen < items_.size() ? chosen : -1);
}

int RadioGroup::itemIndex() const
{
    return buttons_->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    // button() gives null for -1 or an index without a button, which falls through to clearing the
    // choice.
    if (QAbstractButton *button = buttons_->button(index)) {
        button->setChecked(true);
        return;
    }
    // No choice: the exclusive group would keep its last button checked.
    buttons_->setExclusive(false);
    for (QAbstractButton *button : buttons_->buttons())
        button->setChecked(false);
    buttons_->setExclusive(true);
}

DBRadioGroup::DBRadioGroup(QWidget *parent)
    : DBRadioGroup(QString(), parent)
{}

DBRadioGroup::DBRadioGroup(const QString &caption, QWidget *parent)
    : RadioGroup(caption, parent)
    , DataControl(this)
{
    // Choosing an item is a whole change and is committed at once.
    connect(this, &RadioGroup::itemChosen, linkObject(), [this] { userClicked(); });
}

void DBRadioGroup::setValues(const QStringList &values)
{
    values_ = values;
    // Reloads so the choice is matched against the new values.
    reload();
}

// A non-empty values list takes over from the captions, and missing entries give an empty string.
// With items A, B, C and values x, y, item 2 gives "", which controlValue stores as null.
QString DBRadioGroup::valueAt(int index) const
{
    if (index < 0)
        return {};
    if (!values_.isEmpty())
        return index < values_.size() ? values_.at(index) : QString();
    return index < items().size() ? items().at(index) : QString();
}

QString DBRadioGroup::value() const
{
    return valueAt(itemIndex());
}

// Matching is by display text against each item's value. Empty text selects nothing, so an item
// whose value is empty is never shown as chosen.
void DBRadioGroup::showValue(const QVariant &value)
{
    const QString text = db::displayText(value);
    int index = -1;
    for (int i = 0; i < items().size() && !text.isEmpty(); ++i) {
        if (valueAt(i) == text) {
            index = i;
            break;
        }
    }
    setItemIndex(index);
}

QVariant DBRadioGroup::controlValue() const
{
    const QString chosen = value();
    return chosen.isEmpty() ? QVariant() : QVariant(chosen);
}

// ---------------------------------------------------------------------------------------
// DBLookupComboBox

DBLookupComboBox::DBLookupComboBox(QWidget *parent)
    : QComboBox(parent)
    , DataControl(this)
    , listModel_(new DatasetModel(this))
{
    // The combo shows the model's first column, which setListField makes the list field.
    setModel(listModel_);
    // Connected after the combo's own: the shown row is set again once the list has changed.
    const auto listChanged = [this] {
        if (!hasPendingChange())
            reload();
    };
    connect(listModel_, &QAbstractItemModel::modelReset, linkObject(), listChanged);
    connect(listModel_, &QAbstractItemModel::rowsInserted, linkObject(), listChanged);
    connect(listModel_, &QAbstractItemModel::rowsRemoved, linkObject(), listChanged);
    // activated comes only from the user's choice, not from setCurrentIndex in showValue.
    connect(this, &QComboBox::activated, linkObject(), [this] { userClicked(); });
}

DBLookupComboBox::~DBLookupComboBox() = default;

void DBLookupComboBox::setListSource(DataSource *source)
{
    // Drops every connection from the old source to this combo, so its datasetChanged no longer
    // feeds the model.
    if (listSource_)
        disconnect(listSource_, nullptr, this, nullptr);
    listSource_ = source;
    if (source) {
        connect(source, &DataSource::datasetChanged, this,
                [this](db::Query *dataset) { listModel_->setDataset(dataset); });
    }
    listModel_->setDataset(source ? source->dataset() : nullptr);
}

void DBLookupComboBox::setKeyField(const QString &name)
{
    keyField_ = name;
    // Reloads so the field's key is looked up by the new key field.
    reload();
}

void DBLookupComboBox::setListField(const QString &name)
{
    listField_ = name;
    DatasetModel::Column column;
    column.fieldName = name;
    // A single column, so the combo shows exactly this field.
    listModel_->setColumns({column});
}

// Linear scan that compares display texts, so the key and the list's key field match by text
// rather than by type. The first matching row wins. -1 stands for no key, no usable list or no
// match, and leaves the combo showing nothing.
int DBLookupComboBox::listRowOf(const QVariant &key) const
{
    db::Query *list = listModel_->dataset();
    if (key.isNull() || !list || !list->isOpen())
        return -1;
    const int keyIndex = list->fieldIndex(keyField_);
    if (keyIndex < 0)
        return -1;
    const QString wanted = db::displayText(key);
    for (int row = 0; row < listModel_->rowCount(); ++row) {
        if (db::displayText(list->value(row, keyIndex)) == wanted)
            return row;
    }
    return -1;
}

// The combo's row number is used directly as the list dataset's row. With no row chosen the result
// is null, which is what clearing the combo stores.
QVariant DBLookupComboBox::keyValue() const
{
    db::Query *list = listModel_->dataset();
    const int row = currentIndex();
    if (row < 0 || !list || !list->isOpen())
        return {};
    return list->value(row, list->fieldIndex(keyField_));
}

void DBLookupComboBox::showValue(const QVariant &value)
{
    setCurrentIndex(listRowOf(value));
}

QVariant DBLookupComboBox::controlValue() const
{
    return keyValue();
}

void DBLookupComboBox::keyPressEvent(QKeyEvent *event)
{
    // Delete empties the field.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) &&
        event->modifiers() == Qt::NoModifier) {
        if (currentIndex() >= 0) {
            setCurrentIndex(-1);
            userClicked();
        }
        return;
    }
    QComboBox::keyPressEvent(event);
}

} // namespace korva::ui
