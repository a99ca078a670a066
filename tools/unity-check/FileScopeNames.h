#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace unitycheck {

// A name a source declares at namespace scope. File-local names (anonymous namespace, static,
// alias, constant, type or macro defined in the source) are the ones that may clash with the
// next file of a unity batch; the others are kept to find a file-local name that hides or
// overloads another source's function or variable of the same namespace.
struct DeclaredName
{
    enum class Kind { Function, Variable, Type, Alias, Enumerator, Macro };
    std::string scope; // enclosing named namespaces, "a::b" (anonymous ones left out)
    std::string name;
    Kind kind;
    int line;
    bool fileLocal;
    std::string definition; // an alias's aliased type: the same alias twice is no clash
};

// A `using namespace` outside a function or class: in a batch it opens the namespace for every
// later file too.
struct NamespaceOpening
{
    std::string text;
    int line;
};

struct FileScopeNames
{
    std::vector<DeclaredName> names;
    std::vector<NamespaceOpening> openings;
    // The namespaces opened inside functions: their names then meet, in the whole batch, the
    // file-local names of the global namespace.
    std::set<std::string> openedInFunctions;
    std::set<std::string> identifiers; // every identifier the source uses (macro leaks)
    std::vector<std::string> includes; // "quoted" includes, as written
};

FileScopeNames scanFileScope(std::string_view source);

const char *kindName(DeclaredName::Kind kind);

} // namespace unitycheck
