// unity-check <source root> <list>: the list (written by CMake) holds one "target<TAB>source"
// line per .cpp of a target compiled in batches. Prints each break of the unity rule as
// "file:line: message" and exits with 1 if there is one.
#include "UnityRule.h"

#include <fstream>
#include <iostream>
#include <map>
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
    // A source shared by several targets is read once.
    std::map<std::string, std::shared_ptr<const unitycheck::FileScopeNames>> scanned;
    size_t failures = 0;
    for (const auto &[target, paths] : targets) {
        std::vector<unitycheck::ScannedSource> sources;
        for (const std::string &path : paths) {
            auto found = scanned.find(path);
            if (found == scanned.end()) {
                std::ifstream probe(path);
                if (!probe) {
                    std::cerr << path << ": cannot read (target " << target << ")\n";
                    ++failures;
                    continue;
                }
                found = scanned
                            .emplace(path, std::make_shared<const unitycheck::FileScopeNames>(
                                               unitycheck::scanFileScope(readFile(path))))
                            .first;
            }
            sources.push_back({relativeTo(root, path), found->second});
        }
        for (const unitycheck::Violation &violation : unitycheck::checkTarget(target, sources)) {
            std::cout << violation.path << ":" << violation.line << ": " << violation.message
                      << "\n";
            ++failures;
        }
    }
    if (failures > 0) {
        std::cout << failures << " break(s) of the unity rule in " << scanned.size()
                  << " sources\n";
        return 1;
    }
    std::cout << "unity rule holds in " << scanned.size() << " sources of " << targets.size()
              << " targets\n";
    return 0;
}
