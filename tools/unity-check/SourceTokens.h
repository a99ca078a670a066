#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace unitycheck {

// One token of a C++ source once comments, string contents and preprocessor lines are gone:
// only what decides which names a file declares at namespace scope.
struct Token
{
    enum class Kind { Identifier, Punct, Literal };
    Kind kind;
    std::string text;
    int line;
};

// A #define left active at the end of the file (it leaks into the next file of a batch).
struct MacroDefinition
{
    std::string name;
    int line;
};

struct TokenizedSource
{
    std::vector<Token> tokens;
    std::vector<MacroDefinition> macros;
    std::vector<std::string> includes; // the "quoted" ones, as written
};

TokenizedSource tokenize(std::string_view source);

} // namespace unitycheck
