// tempdir.h — a scratch directory of one test, removed with everything in
// it.  Made under TMPDIR, which the test launcher gives each test on its own.
#pragma once

#include <string>

namespace zpmtest {

class TempDir {
public:
    explicit TempDir(const std::string& tag = "zpm");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    std::string operator/(const std::string& name) const { return file(name); }
    // Writes `text` to `name` (made with its parent folders).
    void touch(const std::string& name, const std::string& text = "x") const;
    void mkdir(const std::string& name) const;

private:
    std::string path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);

}  // namespace zpmtest
