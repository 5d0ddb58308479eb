// Only in the shared library: the start-up block runs when the host loads it.

#include "library/Library.h"
#include "platform/ui/Guard.h"

#include <QApplication>

namespace {

__attribute__((constructor)) void onLibraryLoad()
{
    // A host without an application object yet gets the globals on its first call.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    try {
        korva::library::loadLibrary();
    } catch (const std::exception &error) {
        korva::ui::handleException(nullptr, error);
    }
}

} // namespace
