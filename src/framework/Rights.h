#pragma once

namespace korva::framework {

// What the database lets the session do on the screens: true forbids.
struct Rights
{
    bool noInsert = false;
    bool noUpdate = false;
    bool noDelete = false;
};

// Reads the session's rights on "Data_Base"; a failing read propagates.
Rights readRights();

} // namespace korva::framework
