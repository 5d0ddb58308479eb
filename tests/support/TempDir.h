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

} // namespace korva::test
