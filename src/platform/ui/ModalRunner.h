#pragma once

#include <functional>

class QDialog;

namespace korva::ui {

// Shows a window modally and returns its result. Every modal window of the module goes
// through here: production runs the dialog's own event loop; tests install a driver that
// receives the window while it is shown, acts on it and closes it with a result.
int runModal(QDialog &dialog);

using ModalDriver = std::function<void(QDialog &dialog)>;
// Replaces the driver (an empty one restores exec()); returns the one replaced.
ModalDriver setModalDriver(ModalDriver driver);

} // namespace korva::ui
