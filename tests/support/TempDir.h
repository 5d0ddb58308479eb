#pragma once

#include <QString>
#include <QTemporaryDir>

namespace korva::test {

// A fresh folder per test for real database files; removed when the test ends.
class TempDir
{
public:
    TempDir();
    QString file(const QString &name) const;

private:
    QTemporaryDir dir_;
};

// The user's temporary folder (TMPDIR, QDir::tempPath) is a fresh folder for the life of the
// object, so that what a test writes there is its own; the previous value comes back after.
class TempPathOverride
{
public:
    TempPathOverride();
    ~TempPathOverride();
    TempPathOverride(const TempPathOverride &) = delete;
    TempPathOverride &operator=(const TempPathOverride &) = delete;

    QString path() const { return path_; }

private:
    QTemporaryDir dir_;
    QString path_;
    QByteArray previous_;
};

} // namespace korva::test
