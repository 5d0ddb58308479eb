// TNumEdit driven by a script of user actions (keys with and without modifiers, caret moves,
// selections, decimals, text committed by an input method, pasted text), under the C locale
// and under Brazilian separators.
// Value and the idle text are read after every step. While only keys went in, the text stays
// a number: one separator at most, a sign only in front, no more decimals than allowed.

#include "FuzzInput.h"

#include "framework/NumEdit.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>

#include <cmath>

using namespace korva;

namespace {

QApplication &application()
{
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "numedit_fuzz";
        static char *argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}

// What typing can never produce.
void checkTyped(const framework::TNumEdit &edit)
{
    const QString text = edit.text();
    const QChar separator = framework::TNumEdit::decimalSeparator();
    const qsizetype at = text.indexOf(separator);
    FUZZ_CHECK(text.count(separator) <= 1);
    FUZZ_CHECK(text.lastIndexOf(u'-') <= 0);
    for (const QChar c : text)
        FUZZ_CHECK(c == separator || c == u'-' || (c >= u'0' && c <= u'9'));
    FUZZ_CHECK(at < 0 || text.size() - at - 1 <= edit.Decimals());
}

class Script
{
public:
    Script(const QByteArray &bytes)
        : bytes_(bytes)
    {}
    bool atEnd() const { return at_ >= bytes_.size(); }
    int next() { return atEnd() ? 0 : uchar(bytes_.at(at_++)); }
    QString rest()
    {
        const QString text = QString::fromUtf8(bytes_.mid(at_));
        at_ = bytes_.size();
        return text;
    }

private:
    QByteArray bytes_;
    qsizetype at_ = 0;
};

void press(framework::TNumEdit &edit, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&edit, &event);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    application();
    Script script(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(script.next() % 2 ? brazil : QLocale::c());

    framework::TNumEdit edit;
    edit.setDecimals(script.next() % 8);
    bool onlyKeys = true;
    static const QString typeable = QStringLiteral("0123456789-.,+ eE\t\x7f");
    static const Qt::Key moves[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End,
                                    Qt::Key_Delete, Qt::Key_Backspace};
    while (!script.atEnd()) {
        const int length = int(edit.text().size());
        switch (script.next() % 10) {
        case 0:
        case 1:
        case 2: { // a character key
            const QChar c = typeable.at(script.next() % typeable.size());
            press(edit, c.unicode(), Qt::NoModifier, QString(c));
            break;
        }
        case 3: { // any character, as a key or committed by an input method
            const bool committed = script.next() % 2;
            const char16_t c = char16_t(script.next() << 8 | script.next());
            if (committed) {
                QInputMethodEvent event(QString(QChar(c)), {});
                event.setCommitString(QString(QChar(c)));
                QApplication::sendEvent(&edit, &event);
            } else {
                press(edit, 0, Qt::NoModifier, QString(QChar(c)));
            }
            break;
        }
        case 4: { // caret moves, Delete, Backspace, some with Shift
            const Qt::Key key = moves[script.next() % std::size(moves)];
            press(edit, key, script.next() % 2 ? Qt::ShiftModifier : Qt::NoModifier, QString());
            break;
        }
        case 5:
            edit.setCursorPosition(script.next() % (length + 1));
            break;
        case 6: {
            const int start = script.next() % (length + 1);
            edit.setSelection(start, script.next() % (length + 1 - start + 1));
            break;
        }
        case 7: { // Control or Alt with a letter: undo, redo, cut, select all, mnemonics
            static const char letters[] = "zyxaqw";
            const char letter = letters[script.next() % 6];
            const bool alt = script.next() % 2;
            press(edit, Qt::Key_A + (letter - 'a'), alt ? Qt::AltModifier : Qt::ControlModifier,
                  alt ? QString(QChar(letter)) : QString(QChar(letter - 'a' + 1)));
            break;
        }
        case 8:
            edit.setDecimals(script.next() % 8);
            break;
        case 9: // pasted or programmatic text: anything
            edit.setText(script.rest());
            onlyKeys = false;
            break;
        }
        const double value = edit.Value();
        FUZZ_CHECK(!std::isnan(value));
        edit.idleText();
        if (onlyKeys)
            checkTyped(edit);
    }
    return 0;
}
