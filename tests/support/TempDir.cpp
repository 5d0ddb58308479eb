/*
 * Makes throwaway folders for tests. TempDir owns a QTemporaryDir and builds paths inside it.
 * TempPathOverride also points TMPDIR at its folder until it is destroyed.
 */
#include "TempDir.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace korva::test {

TempDir::TempDir()
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

QString TempDir::file(const QString &name) const
{
    // Only builds the path; no file is created.
    return dir_.filePath(name);
}

TempPathOverride::TempPathOverride()
    : previous_(qgetenv("TMPDIR"))
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    // Canonical, as QDir::tempPath() gives it back.
    path_ = QFileInfo(dir_.path()).canonicalFilePath();
    // Encoded with the local 8-bit file name encoding that Qt expects for paths.
    qputenv("TMPDIR", QFile::encodeName(path_));
}

TempPathOverride::~TempPathOverride()
{
    // An unset variable is unset again rather than set to an empty value.
    if (previous_.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", previous_);
}

} // namespace korva::test
