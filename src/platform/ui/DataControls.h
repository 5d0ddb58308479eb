#pragma once

#include "platform/db/Query.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

class QButtonGroup;

namespace korva::ui {

class DataSource;
class DatasetModel;
class FieldLink;

// A value typed into a control that cannot be stored (a date that does not exist). Its text
// is what the user reads.
class InputError : public std::runtime_error
{
public:
    explicit InputError(const QString &message)
        : std::runtime_error(message.toStdString())
    {}
};

// What every data-aware control shares: the field it shows, the way a change reaches the
// dataset, and the exit handler.
//
// The control shows the current row's value and follows the dataset. The first change the
// user makes puts the dataset in edit state; leaving the control (or commit()) moves the
// value into the field, then runs onExit inside the guard. An exit that fails, by an
// unreadable value or by onExit raising, sends the focus back to the control.
class DataControl
{
public:
    virtual ~DataControl();
    DataControl(const DataControl &) = delete;
    DataControl &operator=(const DataControl &) = delete;

    DataSource *dataSource() const;
    void setDataSource(DataSource *source);
    const QString &dataField() const;
    void setDataField(const QString &name);
    db::Query *dataset() const;
    std::optional<db::Field> field() const; // none while closed or unknown

    // Moves a pending change into the field. Raises for a value the field cannot take;
    // nothing happens without a change.
    void commit();
    // What leaving the control does: commit, then onExit, both inside the guard. False when
    // refused (the error was reported).
    bool leave();
    bool hasPendingChange() const;
    void reload(); // shows the field's value again, dropping a pending change

    std::function<void()> onExit;

protected:
    explicit DataControl(QWidget *control);

    // Shows a field value (null: empty).
    virtual void showValue(const QVariant &value) = 0;
    // The value to store (null: empty); raises InputError when it cannot be read.
    virtual QVariant controlValue() const = 0;
    virtual bool isReadOnlyControl() const { return false; }

    // The control calls this on every change made by the user. False: the change was
    // refused (no dataset, read-only, or the dataset would not edit) and has been undone.
    bool userChanged();
    // A click is a whole change: it goes to the field at once.
    void userClicked();
    // The context object for the control's own connections: they end before this part does.
    QObject *linkObject() const;

private:
    friend class FieldLink;
    FieldLink *link_;
};

// A one-line data-aware edit.
class DBEdit : public QLineEdit, public DataControl
{
    Q_OBJECT

public:
    explicit DBEdit(QWidget *parent = nullptr);

protected:
    void showValue(const QVariant &value) override;
    QVariant controlValue() const override;
    bool isReadOnlyControl() const override { return isReadOnly(); }
    void keyPressEvent(QKeyEvent *event) override;
};

// A multi-line data-aware edit; Tab moves to the next control.
class DBMemo : public QPlainTextEdit, public DataControl
{
    Q_OBJECT

public:
    explicit DBMemo(QWidget *parent = nullptr);

protected:
    void showValue(const QVariant &value) override;
    QVariant controlValue() const override;
    bool isReadOnlyControl() const override { return isReadOnly(); }
};

// A date edit for the keyboard: dd/mm/yyyy typed digit by digit, empty allowed. A missing
// year is the current one and a two-digit year falls in 2000-2099. Up and Down move a day,
// Page Up and Page Down a month, F4 or Alt+Down opens a calendar.
class DateEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit DateEdit(QWidget *parent = nullptr);

    bool isEmpty() const;
    QDate date() const;              // invalid when empty or unreadable
    void setDate(const QDate &date); // an invalid date empties the edit
    void clearDate() { setDate(QDate()); }
    // The date typed; invalid when empty. Raises InputError naming the text when it is not a
    // date.
    QDate checkedDate() const;

    static std::optional<QDate> parse(const QString &text); // nullopt: not a date; empty: null

Q_SIGNALS:
    void dateEdited(); // a change by the user

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void stepTo(const QDate &date);
    void showCalendar();
};

class DBDateEdit : public DateEdit, public DataControl
{
    Q_OBJECT

public:
    explicit DBDateEdit(QWidget *parent = nullptr);

protected:
    void showValue(const QVariant &value) override;
    QVariant controlValue() const override;
    bool isReadOnlyControl() const override { return isReadOnly(); }
};

// Checked when the field holds valueChecked; a click stores valueChecked or valueUnchecked.
class DBCheckBox : public QCheckBox, public DataControl
{
    Q_OBJECT

public:
    explicit DBCheckBox(QWidget *parent = nullptr);
    explicit DBCheckBox(const QString &caption, QWidget *parent = nullptr);

    const QString &valueChecked() const { return valueChecked_; }
    void setValueChecked(const QString &value);
    const QString &valueUnchecked() const { return valueUnchecked_; }
    void setValueUnchecked(const QString &value);

protected:
    void showValue(const QVariant &value) override;
    QVariant controlValue() const override;

private:
    QString valueChecked_ = QStringLiteral("1");
    QString valueUnchecked_ = QStringLiteral("0");
};

// A framed group of radio buttons, one per item; itemIndex -1 when none is chosen. onClick
// runs inside the guard after the user chooses an item.
class RadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    explicit RadioGroup(QWidget *parent = nullptr);
    explicit RadioGroup(const QString &caption, QWidget *parent = nullptr);

    const QStringList &items() const { return items_; }
    void setItems(const QStringList &items);
    int itemIndex() const;
    void setItemIndex(int index);
    int columns() const { return columns_; }
    void setColumns(int columns);

    std::function<void()> onClick;

Q_SIGNALS:
    void itemChosen(int index); // by the user

private:
    void build();

    QStringList items_;
    int columns_ = 1;
    QButtonGroup *buttons_;
};

// The chosen item's value goes to the field; without values the item captions are stored.
class DBRadioGroup : public RadioGroup, public DataControl
{
    Q_OBJECT

public:
    explicit DBRadioGroup(QWidget *parent = nullptr);
    explicit DBRadioGroup(const QString &caption, QWidget *parent = nullptr);

    const QStringList &values() const { return values_; }
    void setValues(const QStringList &values);
    QString value() const; // of the chosen item; empty when none

protected:
    void showValue(const QVariant &value) override;
    QVariant controlValue() const override;

private:
    QString valueAt(int index) const;
    QStringList values_;
};

// A list of the rows of a list dataset (listSource), showing listField; choosing a row
// stores its keyField in the data field at once.
class DBLookupComboBox : public QComboBox, public DataControl
{
    Q_OBJECT

public:
    explicit DBLookupComboBox(QWidget *parent = nullptr);
    ~DBLookupComboBox() override;

    DataSource *listSource() const { return listSource_; }
    void setListSource(DataSource *source);
    const QString &keyField() const { return keyField_; }
    void setKeyField(const QString &name);
    const QString &listField() const { return listField_; }
    void setListField(const QString &name);

    QVariant keyValue() const; // of the row shown; null when none
    QString text() const { return currentText(); }

protected:
    void showValue(const QVariant &value) override;
    QVariant controlValue() const override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int listRowOf(const QVariant &key) const;

    QPointer<DataSource> listSource_;
    DatasetModel *listModel_;
    QString keyField_;
    QString listField_;
    QVariant shownKey_;
};

} // namespace korva::ui
