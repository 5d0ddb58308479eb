#pragma once

#include <QString>

namespace korva::ui {

// The hourglass for the lifetime of the object, around long work.
class HourglassCursor
{
public:
    HourglassCursor();
    ~HourglassCursor();
    HourglassCursor(const HourglassCursor &) = delete;
    HourglassCursor &operator=(const HourglassCursor &) = delete;
};

void setClipboardText(const QString &text);
QString clipboardText();

// The folder of the running program (the host's executable).
QString applicationFolder();

// Lets pending window messages run.
void processMessages();

} // namespace korva::ui
