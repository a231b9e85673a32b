/*
 * Turns a typed path into the spelling the directories hold, and tells whether two names lead to
 * one file. ResolvePath goes through the typed text from left to right and hands MatchEntry the
 * part resolved so far, which is empty or ends in a slash, with the next component. Once a
 * component matches nothing, no more directories are read and the rest is copied as typed.
 */
#include "files/paths.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "files/posix.h"

namespace velmarik {

namespace {

// Only A to Z are folded; bytes of other letters, such as umlauts, must match exactly.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(const std::string& a, const char* b) {
    const std::size_t length = std::strlen(b);
    if (a.size() != length) return false;
    for (std::size_t i = 0; i < length; ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

// The entry of `directory` that `component` names: itself when it exists as typed, else the first
// entry in sorted order that differs only in case; empty when there is none.
std::string MatchEntry(const std::string& directory, const std::string& component) {
    const std::string exact = directory + component;
    struct stat info {};
    // lstat does not follow a link, so a link whose target is gone still counts as an entry.
    if (lstat(exact.c_str(), &info) == 0) return component;
    DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr) return {};
    std::vector<std::string> matches;
    while (const dirent* entry = readdir(dir)) {
        if (EqualIgnoringCase(component, entry->d_name)) matches.emplace_back(entry->d_name);
    }
    closedir(dir);
    if (matches.empty()) return {};
    // readdir promises no order, so the smallest name is taken: PARTIE.TXT wins over Partie.txt.
    return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

std::string ResolvePath(const std::string& typed) {
    std::string resolved;
    std::size_t start = 0;
    if (!typed.empty() && typed[0] == '/') {
        resolved = "/";
        start = 1;
    }
    bool exists = true;  // everything resolved so far names an existing entry
    while (start <= typed.size()) {
        std::size_t end = typed.find('/', start);
        if (end == std::string::npos) end = typed.size();
        const std::string component = typed.substr(start, end - start);
        // Empty components, as in "a//b", and the dot names are copied without a lookup.
        if (exists && !component.empty() && component != "." && component != "..") {
            const std::string match = MatchEntry(resolved, component);
            exists = !match.empty();
            resolved += exists ? match : component;
        } else {
            resolved += component;
        }
        if (end == typed.size()) break;
        resolved += '/';
        start = end + 1;
    }
    return resolved;
}

bool IsSameFile(const std::string& a, const std::string& b) {
#ifdef _WIN32
    return files_posix::SameFile(a.c_str(), b.c_str());
#else
    struct stat first {};
    struct stat second {};
    if (stat(a.c_str(), &first) != 0 || stat(b.c_str(), &second) != 0) return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
#endif
}

}  // namespace velmarik
