#pragma once

#include "FileScopeNames.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace unitycheck {

struct ScannedSource
{
    std::string path;                            // as printed in a violation
    std::shared_ptr<const FileScopeNames> names; // shared by the targets that compile it
    // The project's headers it includes, directly or not, by path.
    std::map<std::string, std::shared_ptr<const FileScopeNames>> headers;
};

struct Violation
{
    std::string path;
    int line;
    std::string message;
};

// The sources of one target compiled in batches: none may open a namespace at namespace
// scope, and no file-local name of one may be declared at namespace scope by another (in the
// same named namespace), nor by a header that another source includes and it does not; a
// macro left defined must not be a word of another source.
std::vector<Violation> checkTarget(const std::string &target,
                                   const std::vector<ScannedSource> &sources);

} // namespace unitycheck
