#pragma once

namespace korva::ui {

// The toolkit's modal results; screens compare with these numbers.
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrYes = 6,
    mrNo = 7,
};

} // namespace korva::ui
