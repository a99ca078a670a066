#pragma once

#include <stdexcept>

// Thrown inside a backup or restore step that cannot go on; its text is shown to the user as
// the reason of the failure.
class BackupError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
