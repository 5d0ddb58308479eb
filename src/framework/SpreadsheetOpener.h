#pragma once

#include <QString>

namespace korva::framework {

// Opens a spreadsheet file in the desktop's program for it (the print base offers it after a
// report export). When no program starts, warns the user and nothing else happens.
void openSpreadsheet(const QString &fileName);

} // namespace korva::framework
