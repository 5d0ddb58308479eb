#include "framework/NumEdit.h"

#include "platform/ui/Guard.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>

#include <cmath>

namespace korva::framework {

namespace {

constexpr QChar minus(u'-');
constexpr QChar backspaceChar(u'\b');
constexpr int innerMargin = 2; // the space QLineEdit keeps between its frame and its text

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Whether a key types text: anything but the control characters of Enter, Tab, Esc and
// Delete, which the line edit and the form handle. Format characters (direction marks,
// joiners) and surrogate pairs are not printable, yet QLineEdit would insert them.
bool typesText(const QString &text)
{
    return !text.isEmpty() && text.at(0).category() != QChar::Other_Control;
}

// Rounds away a value that the display would show as a negative zero ("-0,00").
double displayed(double value, int decimals)
{
    return std::abs(value) < 0.5 * std::pow(10.0, -decimals) ? 0.0 : value;
}

// Swallows the one focus-out that a widget would get for a focus it never received.
class FocusOutEater : public QObject
{
public:
    explicit FocusOutEater(QWidget *target)
        : target_(target)
    {
        target_->installEventFilter(this);
    }
    ~FocusOutEater() override
    {
        if (target_)
            target_->removeEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == target_ && event->type() == QEvent::FocusOut && !eaten_) {
            eaten_ = true;
            return true;
        }
        return false;
    }

private:
    QPointer<QWidget> target_;
    bool eaten_ = false;
};

} // namespace

TNumEdit::TNumEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight);
    setInputMethodHints(Qt::ImhFormattedNumbersOnly); // a virtual keyboard offers its number pad
    setValue(0);
}

QChar TNumEdit::decimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.at(0);
}

// Digits and the first decimal separator count; anything else (group separators, stray signs,
// letters from a paste) is skipped. A leading "-" makes the value negative.
double TNumEdit::Value() const
{
    const QString current = text();
    const QChar separator = decimalSeparator();
    QString kept = QStringLiteral("0");
    bool separatorSeen = false;
    for (const QChar c : current) {
        if (isDigit(c)) {
            kept += c;
        } else if (c == separator && !separatorSeen) {
            kept += u'.';
            separatorSeen = true;
        }
    }
    if (kept.endsWith(u'.'))
        kept.chop(1);
    const double value = kept.toDouble();
    return current.startsWith(minus) ? -value : value;
}

void TNumEdit::setValue(double value)
{
    QString fixed = QString::number(displayed(value, decimals_), 'f', decimals_);
    fixed.replace(u'.', decimalSeparator());
    setText(fixed);
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setDecimals(int decimals)
{
    const double value = Value();
    decimals_ = qBound(0, decimals, 255);
    setValue(value);
}

void TNumEdit::setAlignment(Qt::Alignment alignment)
{
    QLineEdit::setAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    update();
}

void TNumEdit::setShowSeparator(bool show)
{
    showSeparator_ = show;
    update();
}

QString TNumEdit::idleText() const
{
    QLocale locale;
    if (!showSeparator_)
        locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(displayed(Value(), decimals_), 'f', decimals_);
}

void TNumEdit::beep()
{
    QApplication::beep();
    Q_EMIT beeped();
}

void TNumEdit::keyPressEvent(QKeyEvent *event)
{
    clickSelect_ = ClickSelect::Off;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // A character with Alt (AltGr is Ctrl+Alt on some systems, or a mnemonic no button took)
    // goes through the filter below like any typed one; QLineEdit would insert it, letter or
    // symbol.
    const bool alt = modifiers & Qt::AltModifier;
    if (!alt && (modifiers & (Qt::ControlModifier | Qt::MetaModifier))) {
        const int key = event->key();
        if (key == Qt::Key_C || key == Qt::Key_V || key == Qt::Key_X || event->text().isEmpty()) {
            QLineEdit::keyPressEvent(event); // clipboard, and caret moves such as Ctrl+Left
        } else {
            beep(); // any other control character
            event->accept();
        }
        return;
    }
    if (event->key() == Qt::Key_Backspace && !alt) {
        typeChar(backspaceChar);
        event->accept();
        return;
    }
    const QString typed = event->text();
    if (!typesText(typed)) {
        // Not a typed character: caret moves, Delete, and Enter, Tab and Esc for the form.
        QLineEdit::keyPressEvent(event);
        return;
    }
    for (const QChar c : typed)
        typeChar(c);
    event->accept();
}

// QLineEdit would insert a committed text as it stands, letters included. A number needs no
// composing, so text still being composed is not shown.
void TNumEdit::inputMethodEvent(QInputMethodEvent *event)
{
    clickSelect_ = ClickSelect::Off;
    for (const QChar c : event->commitString()) {
        if (c.category() == QChar::Other_Control)
            beep();
        else
            typeChar(c);
    }
    event->accept();
}

void TNumEdit::typeChar(QChar c)
{
    const QChar separator = decimalSeparator();
    if (c == u'.' || c == u',')
        c = separator;
    const bool isBackspace = c == backspaceChar;
    if (!isBackspace && !isDigit(c) && c != minus && c != separator) {
        beep();
        return;
    }

    const QString current = text();
    const int caret = cursorPosition();
    const bool selected = hasSelectedText();
    const bool allSelected = selected && selectedText().size() == current.size();
    if (!selected && caret == 0 && current.startsWith(minus) && c != minus) {
        beep(); // nothing goes in front of the sign
        return;
    }
    if (c == separator && decimals_ == 0) {
        beep();
        return;
    }
    if (c == minus && !allSelected) {
        toggleSign();
        return;
    }
    if (c == separator) {
        typeSeparator(separator);
        return;
    }

    const int separatorAt = current.indexOf(separator);
    const bool decimalsFull = separatorAt >= 0 && current.size() - separatorAt - 1 >= decimals_;
    if (!isBackspace && !selected && decimalsFull && caret > separatorAt) {
        if (caret == current.size()) {
            beep();
            return;
        }
        // Typed inside full decimals: the last digit makes room.
        setSelection(current.size() - 1, 1);
        del();
        setCursorPosition(caret);
    }
    if (isBackspace)
        backspace();
    else
        insert(QString(c));
}

// "-" flips the sign of a non-zero value; the caret and any selection stay on the same digits.
void TNumEdit::toggleSign()
{
    if (Value() == 0)
        return;
    const int caret = cursorPosition();
    const int anchor = !hasSelectedText()          ? caret
                       : caret == selectionStart() ? selectionEnd()
                                                   : selectionStart();
    int shift = 1;
    if (text().startsWith(minus)) {
        setSelection(0, 1);
        del();
        shift = -1;
    } else {
        setCursorPosition(0);
        insert(QString(minus));
    }
    const int newCaret = qMax(0, caret + shift);
    const int newAnchor = qMax(0, anchor + shift);
    if (newAnchor == newCaret)
        setCursorPosition(newCaret);
    else
        setSelection(newAnchor, newCaret - newAnchor);
}

void TNumEdit::typeSeparator(QChar separator)
{
    const QString current = text();
    const int separatorAt = current.indexOf(separator);
    const bool allSelected = hasSelectedText() && selectedText().size() == current.size();
    if (separatorAt >= 0 && !allSelected) {
        setCursorPosition(separatorAt + 1);
        return;
    }
    if (separatorAt < 0) {
        // The digits behind the new separator become decimals: keep only as many as fit.
        const bool selected = hasSelectedText();
        const int start = selected ? selectionStart() : cursorPosition();
        const int end = selected ? selectionEnd() : start;
        const int excess = current.size() - end - decimals_;
        if (excess > 0) {
            setSelection(end + decimals_, excess);
            del();
            if (selected)
                setSelection(start, end - start);
            else
                setCursorPosition(start);
        }
    }
    insert(QString(separator));
}

void TNumEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return; // back to the window, not entering the edit
    setValue(Value());
    selectAll();
    clickSelect_ = reason == Qt::MouseFocusReason ? ClickSelect::Armed : ClickSelect::Off;
}

void TNumEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    clickSelect_ = ClickSelect::Off;
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
        reason == Qt::MenuBarFocusReason)
        return;
    if (!hasRange() || !window()->isVisible())
        return;
    const double value = Value();
    if (value >= minValue_ && value <= maxValue_)
        return;
    keepFocus();
    if (OnOutOfRange)
        ui::guarded(this, [this] { OnOutOfRange(*this); });
    else
        beep();
    selectAll();
}

// Takes the focus back while it is being handed on. The widget that was to get it never saw a
// focus-in, so the focus-out the nested change would send it is swallowed: data-aware controls
// would take it for being left.
void TNumEdit::keepFocus()
{
    QWidget *next = QApplication::focusWidget();
    if (next && next != this) {
        FocusOutEater eater(next);
        setFocus(Qt::OtherFocusReason);
    } else {
        setFocus(Qt::OtherFocusReason);
    }
}

void TNumEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    if (clickSelect_ == ClickSelect::Armed) {
        selectAll(); // the click that entered the edit selects it all, as Tab does
        clickSelect_ = ClickSelect::Holding;
    }
}

void TNumEdit::mouseMoveEvent(QMouseEvent *event)
{
    if (clickSelect_ == ClickSelect::Holding)
        return; // a jitter of that click must not shrink the selection
    QLineEdit::mouseMoveEvent(event);
}

void TNumEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    clickSelect_ = ClickSelect::Off;
}

void TNumEdit::paintEvent(QPaintEvent *event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);

    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    area = area.marginsRemoved(textMargins()).adjusted(innerMargin, 0, -innerMargin, 0);
    const Qt::Alignment horizontal = Alignment();
    if (horizontal & Qt::AlignRight)
        area.adjust(0, 0, -1, 0);
    painter.setClipRect(area);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(area, horizontal | Qt::AlignVCenter, idleText());
}

} // namespace korva::framework
