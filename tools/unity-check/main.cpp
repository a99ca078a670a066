// unity-check <source root> <list>: the list (written by CMake) holds one "target<TAB>source"
// line per .cpp of a target compiled in batches. Prints each break of the unity rule as
// "file:line: message" and exits with 1 if there is one.
#include "UnityRule.h"

#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace {

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string relativeTo(const std::string &root, const std::string &path)
{
    if (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
        path[root.size()] == '/') {
        return path.substr(root.size() + 1);
    }
    return path;
}

using Scanned = std::shared_ptr<const unitycheck::FileScopeNames>;

// Every file read once: the sources and the project headers they include.
class SourceTree
{
public:
    explicit SourceTree(std::string root)
        : root(std::move(root))
    {
    }

    // Null when the file cannot be read.
    Scanned scan(const std::string &path)
    {
        auto found = scanned.find(path);
        if (found == scanned.end()) {
            std::ifstream probe(path);
            Scanned names;
            if (probe) {
                names = std::make_shared<const unitycheck::FileScopeNames>(
                    unitycheck::scanFileScope(readFile(path)));
            }
            found = scanned.emplace(path, names).first;
        }
        return found->second;
    }

    // The project headers `path` includes, directly or not ("x.h" beside it or from the root).
    void addHeaders(const std::string &path, std::map<std::string, Scanned> &headers)
    {
        const Scanned names = scan(path);
        if (!names) {
            return;
        }
        const std::string folder = path.substr(0, path.rfind('/') + 1);
        for (const std::string &include : names->includes) {
            for (const std::string &candidate : {folder + include, root + "/" + include}) {
                if (headers.count(relativeTo(root, candidate)) > 0) {
                    break;
                }
                if (const Scanned header = scan(candidate)) {
                    headers.emplace(relativeTo(root, candidate), header);
                    addHeaders(candidate, headers);
                    break;
                }
            }
        }
    }

    size_t size() const { return scanned.size(); }

private:
    std::string root;
    std::map<std::string, Scanned> scanned;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: unity-check <source root> <list of target and source lines>\n";
        return 2;
    }
    const std::string root = argv[1];
    std::ifstream list(argv[2]);
    if (!list) {
        std::cerr << "unity-check: cannot read " << argv[2] << "\n";
        return 2;
    }
    // A source listed twice in a target is compiled once.
    std::map<std::string, std::set<std::string>> targets;
    std::string line;
    while (std::getline(list, line)) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos) {
            targets[line.substr(0, tab)].insert(line.substr(tab + 1));
        }
    }
    SourceTree tree(root);
    size_t failures = 0;
    for (const auto &[target, paths] : targets) {
        std::vector<unitycheck::ScannedSource> sources;
        for (const std::string &path : paths) {
            const Scanned names = tree.scan(path);
            if (!names) {
                std::cerr << path << ": cannot read (target " << target << ")\n";
                ++failures;
                continue;
            }
            unitycheck::ScannedSource source{relativeTo(root, path), names, {}};
            tree.addHeaders(path, source.headers);
            sources.push_back(std::move(source));
        }
        for (const unitycheck::Violation &violation : unitycheck::checkTarget(target, sources)) {
            std::cout << violation.path << ":" << violation.line << ": " << violation.message
                      << "\n";
            ++failures;
        }
    }
    if (failures > 0) {
        std::cout << failures << " break(s) of the unity rule in " << tree.size() << " files\n";
        return 1;
    }
    std::cout << "unity rule holds in " << tree.size() << " files of " << targets.size()
              << " targets\n";
    return 0;
}
