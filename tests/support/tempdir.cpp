// tempdir.cpp — see support/tempdir.h.
#include "support/tempdir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace zpmtest {

// Makes a uniquely named directory, removes the whole tree with the object, and reads and writes
// small files. If the directory cannot be made, path_ stays empty and the destructor removes
// nothing.
TempDir::TempDir(const std::string& tag) {
    std::string t = (std::filesystem::temp_directory_path() / (tag + "-XXXXXX")).string();
    if (mkdtemp(t.data()) != nullptr) path_ = t;
}

TempDir::~TempDir() {
    std::error_code ec;
    // Failure goes into ec instead of being thrown out of the destructor.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

void TempDir::touch(const std::string& name, const std::string& text) const {
    std::filesystem::path p = file(name);
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
    WriteFile(p.string(), text);
}

void TempDir::mkdir(const std::string& name) const { std::filesystem::create_directories(file(name)); }

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace zpmtest
