#pragma once

#include <QString>

class QWidget;

namespace korva::test {

// Renders a window offscreen to "<name>.png" in the folder named by KORVA_UI_SHOTS (to look
// at), or in a temporary folder; returns the file, empty when it could not be written.
QString saveWindowShot(QWidget &window, const QString &name);

} // namespace korva::test
