/*
 * Item delegates for the labour grid that write each committed value into the labour dataset's row
 * instead of the view's model. An editable combo takes the upper-case description and a time
 * editor takes the estimated duration. Both commit through writeCell, which moves the dataset to
 * the cell's row and puts it in edit state first.
 */
#include "service_orders/LabourDelegates.h"

#include "platform/db/Query.h"
#include "platform/ui/Guard.h"

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QTimeEdit>

namespace korva::service_orders {

namespace {

// Writes an editor's value into the line of the cell, putting it in edit state.
void writeCell(db::Query &labour, const QModelIndex &index, const QString &field,
               const QVariant &value, QObject *sender)
{
    ui::guarded(sender, [&] {
        // The grid row and the dataset's current record can differ, so the dataset is moved before
        // edit(), which then applies to the cell's row.
        if (labour.recNo() != index.row())
            labour.moveTo(index.row());
        labour.edit();
        labour.fieldByName(field).setValue(value);
    });
}

} // namespace

LabourDescriptionDelegate::LabourDescriptionDelegate(db::Query &labour,
                                                     const QStringList &suggestions,
                                                     QObject *parent)
    : QStyledItemDelegate(parent)
    , labour_(labour)
    , suggestions_(suggestions)
{}

QWidget *LabourDescriptionDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                                 const QModelIndex &) const
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("cbMaoObra"));
    combo->setEditable(true);
    // NoInsert keeps typed texts out of the suggestion list; they only reach the row.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(suggestions_);
    combo->lineEdit()->setMaxLength(100);
    combo->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    QLineEdit *line = combo->lineEdit();
    // textEdited fires on user typing but not on setText, so upper-casing here does not recurse;
    // the cursor is restored because setText moves it to the end.
    QObject::connect(line, &QLineEdit::textEdited, line, [line](const QString &text) {
        const int cursor = line->cursorPosition();
        line->setText(text.toUpper());
        line->setCursorPosition(cursor);
    });
    return combo;
}

void LabourDescriptionDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    static_cast<QComboBox *>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
}

void LabourDescriptionDelegate::setModelData(QWidget *editor, QAbstractItemModel *,
                                             const QModelIndex &index) const
{
    // Trimmed and upper-cased again because a suggestion picked from the list does not pass
    // through the textEdited handler.
    writeCell(labour_, index, QStringLiteral("MAO_DE_OBRA"),
              static_cast<QComboBox *>(editor)->currentText().trimmed().toUpper(), editor);
}

LabourTimeDelegate::LabourTimeDelegate(db::Query &labour, QObject *parent)
    : QStyledItemDelegate(parent)
    , labour_(labour)
{}

QWidget *LabourTimeDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                          const QModelIndex &) const
{
    auto *edit = new QTimeEdit(parent);
    edit->setObjectName(QStringLiteral("teTempoEstimado"));
    edit->setDisplayFormat(QStringLiteral("hh:mm"));
    return edit;
}

void LabourTimeDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QTime time =
        QTime::fromString(index.data(Qt::EditRole).toString(), QStringLiteral("hh:mm"));
    // An empty stored value, or one that is not "hh:mm" text, starts the editor at 00:00.
    static_cast<QTimeEdit *>(editor)->setTime(time.isValid() ? time : QTime(0, 0));
}

void LabourTimeDelegate::setModelData(QWidget *editor, QAbstractItemModel *,
                                      const QModelIndex &index) const
{
    // The date part stays what the line holds.
    QDate day = QDate::currentDate();
    const int field = labour_.fieldIndex(QStringLiteral("TEMPO_ESTIMADO"));
    // Read from the dataset by row, not from the model, so the stored date part survives; with no
    // valid stored value today's date is used.
    const QDateTime current = labour_.value(index.row(), field).toDateTime();
    if (current.isValid())
        day = current.date();
    const QTime time = static_cast<QTimeEdit *>(editor)->time();
    // Only hour and minute are taken from the editor, so a stored value keeps its date and its
    // time of day becomes the edited hh:mm.
    writeCell(labour_, index, QStringLiteral("TEMPO_ESTIMADO"),
              QDateTime(day, QTime(time.hour(), time.minute())), editor);
}

} // namespace korva::service_orders
