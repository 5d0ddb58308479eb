/*
 * Saves a PNG of a widget's rendering to a folder for inspection by eye.
 */
#include "WindowShot.h"

#include <QDir>
#include <QImage>
#include <QWidget>

namespace korva::test {

QString saveWindowShot(QWidget &window, const QString &name)
{
    QString folder = qEnvironmentVariable("KORVA_UI_SHOTS");
    // Unset or empty falls back to korva-shots under QDir::tempPath(), which follows TMPDIR.
    if (folder.isEmpty())
        folder = QDir::tempPath() + QStringLiteral("/korva-shots");
    QDir().mkpath(folder);
    const QString file = folder + u'/' + name + QStringLiteral(".png");
    // The mkpath result is not checked; a folder that could not be made shows up as a failed save
    // and an empty return.
    return window.grab().toImage().save(file) ? file : QString();
}

} // namespace korva::test
