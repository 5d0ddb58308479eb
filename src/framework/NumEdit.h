#pragma once

#include <QLineEdit>

#include <functional>

namespace korva::framework {

// The edit for numbers. While focused it shows its plain text ("-1234,5"); idle, it paints the
// value formatted with the workstation's separators. Typed keys are filtered so that the text
// stays a number with at most Decimals digits after the decimal separator; text an input
// method commits goes through the same filter.
//
// Value is read from the text on every call, so text set by paste or by setText counts too.
// The decimal separator is the default QLocale's.
class TNumEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(double Value READ Value WRITE setValue)
    Q_PROPERTY(int Decimals READ Decimals WRITE setDecimals)
    Q_PROPERTY(Qt::Alignment Alignment READ Alignment WRITE setAlignment)
    Q_PROPERTY(bool ShowSeparator READ ShowSeparator WRITE setShowSeparator)
    Q_PROPERTY(double MinValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE setMaxValue)

public:
    explicit TNumEdit(QWidget *parent = nullptr);

    double Value() const;
    void setValue(double value); // rewrites the text in fixed-point form

    int Decimals() const { return decimals_; }
    void setDecimals(int decimals); // 0 to 255; rewrites the text

    // Horizontal alignment of the number, idle and while typing.
    Qt::Alignment Alignment() const { return alignment() & Qt::AlignHorizontal_Mask; }
    void setAlignment(Qt::Alignment alignment);

    bool ShowSeparator() const { return showSeparator_; }
    void setShowSeparator(bool show);

    // Both 0: no range. Otherwise leaving the edit with a value outside is refused.
    double MinValue() const { return minValue_; }
    void setMinValue(double value) { minValue_ = value; }
    double MaxValue() const { return maxValue_; }
    void setMaxValue(double value) { maxValue_ = value; }
    bool hasRange() const { return minValue_ != 0 || maxValue_ != 0; }

    // Raised, instead of the beep, when the edit is left with the value out of range.
    std::function<void(TNumEdit &sender)> OnOutOfRange;

    QString idleText() const; // what the edit paints while it has no focus

    static QChar decimalSeparator(); // the workstation's

Q_SIGNALS:
    void beeped(); // a key or an exit was refused with the beep

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void beep();
    void typeChar(QChar c);
    void toggleSign();
    void typeSeparator(QChar separator);
    void keepFocus();

    int decimals_ = 2;
    bool showSeparator_ = true;
    double minValue_ = 0;
    double maxValue_ = 0;
    // A click that gives the edit the focus selects everything, and holds that selection
    // until the button is released.
    enum class ClickSelect { Off, Armed, Holding };
    ClickSelect clickSelect_ = ClickSelect::Off;
};

} // namespace korva::framework
