/*
 * Checks the sources of one target for names that would collide if the files were compiled as one.
 * The entry point compares the sources with each other, then lets separate passes look at included
 * headers, namespaces opened in functions and macros; all append to one violation list, which is
 * sorted at the end. Names are compared by their scope and name joined as text. The maps hold
 * pointers into the caller's sources and their shared scan results, so these must stay in place
 * during the check. Which files share a batch, and in what order, is not considered: any two
 * sources of the target may meet.
 */
#include "UnityRule.h"

#include <algorithm>
#include <map>
#include <set>

namespace unitycheck {

namespace {

// Pairs a declaration with the source it came from, so that a violation can give both places. It
// owns neither.
struct Declaration
{
    const ScannedSource *source;
    const DeclaredName *name;
};

// The key by which declarations are matched. It carries no parameter types, so overloads of a
// function share one key.
std::string qualified(const DeclaredName &name)
{
    return name.scope.empty() ? name.name : name.scope + "::" + name.name;
}

// Aliases naming the same type may be declared twice; anything else twice is a clash.
bool sameAlias(const std::vector<Declaration> &declarations)
{
    // The kind is tested as well as the definition, so an alias and a class of the same name still
    // clash. Definitions are compared as text: two spellings of one type count as different.
    return std::all_of(declarations.begin(), declarations.end(), [&](const Declaration &d) {
        return d.name->kind == DeclaredName::Kind::Alias &&
               d.name->definition == declarations.front().name->definition;
    });
}

// Needs no second source to compare with: each opening is a violation by itself, even in a target
// of one file.
void namespaceOpenings(const std::string &target, const ScannedSource &source,
                       std::vector<Violation> &violations)
{
    for (const NamespaceOpening &opening : source.names->openings) {
        violations.push_back({source.path, opening.line,
                              "'" + opening.text +
                                  "' at namespace scope opens it for the next "
                                  "sources of the batch (target " +
                                  target + "): qualify the names, or open it in a function"});
    }
}

void macroLeaks(const std::string &target, const std::vector<ScannedSource> &sources,
                std::vector<Violation> &violations)
{
    for (const ScannedSource &source : sources) {
        for (const DeclaredName &name : source.names->names) {
            if (name.kind != DeclaredName::Kind::Macro) {
                continue;
            }
            for (const ScannedSource &other : sources) {
                // Sources are told apart by address, so a macro used only in its own file is
                // accepted. File order plays no part: a use in a source listed earlier counts too.
                if (&other != &source && other.names->identifiers.count(name.name) > 0) {
                    violations.push_back({source.path, name.line,
                                          "macro '" + name.name + "' is still defined when " +
                                              other.path + " (target " + target +
                                              ") uses that word: #undef it at the end"});
                    // One violation per macro is enough, naming the first other source that uses
                    // the word.
                    break;
                }
            }
        }
    }
}

// A file-local name that a header declares too: the source compiles alone, but in a batch
// after a source including that header the two meet ("ambiguous", "redefinition").
void headerClashes(const std::string &target, const std::vector<ScannedSource> &sources,
                   std::vector<Violation> &violations)
{
    // For each qualified name, the headers that declare it, with the header's path and the
    // declaration.
    std::map<std::string, std::vector<std::pair<std::string, const DeclaredName *>>> byName;
    std::map<std::string, const ScannedSource *> includer;
    for (const ScannedSource &source : sources) {
        for (const auto &[path, names] : source.headers) {
            // The first source that brings in a header is remembered for the message. A failed
            // emplace means the header's names are already indexed, and adding them again would
            // only repeat entries.
            if (!includer.emplace(path, &source).second) {
                continue;
            }
            for (const DeclaredName &name : names->names) {
                if (name.kind != DeclaredName::Kind::Macro) {
                    byName[qualified(name)].emplace_back(path, &name);
                }
            }
        }
    }
    for (const ScannedSource &source : sources) {
        std::set<std::string> reported;
        for (const DeclaredName &name : source.names->names) {
            const auto found = byName.find(qualified(name));
            // The insert comes last on purpose: a declaration that is not file-local is turned
            // away before it, so it cannot use up the name and hide a later file-local one.
            if (!name.fileLocal || name.kind == DeclaredName::Kind::Macro ||
                found == byName.end() || !reported.insert(qualified(name)).second) {
                continue;
            }
            for (const auto &[header, declared] : found->second) {
                const bool sameAlias = name.kind == DeclaredName::Kind::Alias &&
                                       declared->kind == DeclaredName::Kind::Alias &&
                                       declared->definition == name.definition;
                // A header this source includes itself is passed over, because the two
                // declarations already meet when the source is compiled alone. The search goes on,
                // as another header may declare the name too.
                if (source.headers.count(header) > 0 || sameAlias) {
                    continue;
                }
                violations.push_back({source.path, name.line,
                                      std::string("file-local ") + kindName(name.kind) + " '" +
                                          qualified(name) + "' is also declared by " + header +
                                          ":" + std::to_string(declared->line) + ", included by " +
                                          includer.at(header)->path + " (target " + target +
                                          "): give it a name of this file"});
                break;
            }
        }
    }
}

// A namespace opened in a function of one source makes its names meet the global file-local
// names of the whole batch in that function ("ambiguous").
void openedNamespaceClashes(const std::string &target, const std::vector<ScannedSource> &sources,
                            std::vector<Violation> &violations)
{
    std::set<const DeclaredName *> reported; // once, whatever the number of openers
    for (const ScannedSource &opener : sources) {
        for (const std::string &opened : opener.names->openedInFunctions) {
            // Names the opener can see in the opened namespace, gathered from the headers it
            // includes. The scope must match exactly: opening "a" does not bring in names of
            // "a::b".
            std::set<std::string> names;
            for (const auto &[path, header] : opener.headers) {
                for (const DeclaredName &name : header->names) {
                    if (name.scope == opened) {
                        names.insert(name.name);
                    }
                }
            }
            for (const ScannedSource &source : sources) {
                for (const DeclaredName &name : source.names->names) {
                    // The violation falls on the file-local name and not on the opener. If one
                    // source opens "a" and its header declares a::x, a global file-local x in
                    // another source is reported. The insert is again last, so only a real match
                    // marks a name as reported.
                    if (&source != &opener && name.fileLocal && name.scope.empty() &&
                        name.kind != DeclaredName::Kind::Macro && names.count(name.name) > 0 &&
                        reported.insert(&name).second) {
                        violations.push_back({source.path, name.line,
                                              std::string("file-local ") + kindName(name.kind) +
                                                  " '" + name.name + "' is also a name of " +
                                                  opened + ", opened in a function of " +
                                                  opener.path + " (target " + target +
                                                  "): give it a name of this file"});
                    }
                }
            }
        }
    }
}

} // namespace

std::vector<Violation> checkTarget(const std::string &target,
                                   const std::vector<ScannedSource> &sources)
{
    std::vector<Violation> violations;
    // Each source's first declaration of each name (a forward declaration then a definition
    // are one name); the file-local one when there are both.
    std::map<std::string, std::vector<Declaration>> byName;
    for (const ScannedSource &source : sources) {
        namespaceOpenings(target, source, violations);
        // One entry per name and source, so that the size of a list in byName counts sources and
        // not repeated declarations.
        std::map<std::string, const DeclaredName *> own;
        for (const DeclaredName &name : source.names->names) {
            if (name.kind == DeclaredName::Kind::Macro) {
                continue;
            }
            const DeclaredName *&kept = own[qualified(name)];
            if (kept == nullptr || (!kept->fileLocal && name.fileLocal)) {
                kept = &name;
            }
        }
        for (const auto &[key, name] : own) {
            byName[key].push_back({&source, name});
        }
    }
    for (const auto &[key, declarations] : byName) {
        const bool anyLocal = std::any_of(declarations.begin(), declarations.end(),
                                          [](const Declaration &d) { return d.name->fileLocal; });
        // Two sources may both declare a shared function or variable; it takes at least one
        // file-local declaration to make a clash.
        if (declarations.size() < 2 || !anyLocal || sameAlias(declarations)) {
            continue;
        }
        for (const Declaration &mine : declarations) {
            if (!mine.name->fileLocal) {
                continue;
            }
            // Picks a partner that is not the declaration itself. With file-local names in sources
            // a, b and c, a is reported against b, while b and c are reported against a.
            const Declaration &other =
                &mine == &declarations.front() ? declarations[1] : declarations.front();
            violations.push_back({mine.source->path, mine.name->line,
                                  std::string("file-local ") + kindName(mine.name->kind) + " '" +
                                      key + "' is also declared by " + other.source->path + ":" +
                                      std::to_string(other.name->line) + " (target " + target +
                                      "): give it a name of this file"});
        }
    }
    headerClashes(target, sources, violations);
    openedNamespaceClashes(target, sources, violations);
    macroLeaks(target, sources, violations);
    // The passes append in their own order; sorting brings the violations of one file together, by
    // line.
    std::sort(violations.begin(), violations.end(), [](const Violation &a, const Violation &b) {
        return a.path != b.path ? a.path < b.path : a.line < b.line;
    });
    return violations;
}

} // namespace unitycheck
