#include "UnityRule.h"

#include <algorithm>
#include <map>

namespace unitycheck {

namespace {

struct Declaration
{
    const ScannedSource *source;
    const DeclaredName *name;
};

std::string qualified(const DeclaredName &name)
{
    return name.scope.empty() ? name.name : name.scope + "::" + name.name;
}

// Aliases naming the same type may be declared twice; anything else twice is a clash.
bool sameAlias(const std::vector<Declaration> &declarations)
{
    return std::all_of(declarations.begin(), declarations.end(), [&](const Declaration &d) {
        return d.name->kind == DeclaredName::Kind::Alias &&
               d.name->definition == declarations.front().name->definition;
    });
}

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
                if (&other != &source && other.names->identifiers.count(name.name) > 0) {
                    violations.push_back({source.path, name.line,
                                          "macro '" + name.name + "' is still defined when " +
                                              other.path + " (target " + target +
                                              ") uses that word: #undef it at the end"});
                    break;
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
        if (declarations.size() < 2 || !anyLocal || sameAlias(declarations)) {
            continue;
        }
        for (const Declaration &mine : declarations) {
            if (!mine.name->fileLocal) {
                continue;
            }
            const Declaration &other =
                &mine == &declarations.front() ? declarations[1] : declarations.front();
            violations.push_back({mine.source->path, mine.name->line,
                                  std::string("file-local ") + kindName(mine.name->kind) + " '" +
                                      key + "' is also declared by " + other.source->path + ":" +
                                      std::to_string(other.name->line) + " (target " + target +
                                      "): give it a name of this file"});
        }
    }
    macroLeaks(target, sources, violations);
    std::sort(violations.begin(), violations.end(), [](const Violation &a, const Violation &b) {
        return a.path != b.path ? a.path < b.path : a.line < b.line;
    });
    return violations;
}

} // namespace unitycheck
