#pragma once

// Small pieces shared by the purchase-request windows.

#include "framework/FieldParts.h"

namespace korva::purchasing {

using framework::Bindings;
using framework::focusField;
using framework::isBlank;
using framework::isEditing;
using framework::openSelect;
using framework::refuse;
using framework::selectValue;
using framework::tell;

} // namespace korva::purchasing
