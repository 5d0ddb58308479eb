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

// The rights as the browse and record forms keep them, read again at their own moments.
struct RightsFields
{
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

    void readRights();
};

} // namespace korva::framework
