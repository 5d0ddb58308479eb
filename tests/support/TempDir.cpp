#include "TempDir.h"

#include <stdexcept>

namespace korva::test {

TempDir::TempDir()
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

QString TempDir::file(const QString &name) const
{
    return dir_.filePath(name);
}

} // namespace korva::test
