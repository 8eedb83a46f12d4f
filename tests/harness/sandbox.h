// SPDX-License-Identifier: MIT
// Scratch folders for tests that work on real files: the programs' black-box
// tests, the judges' tables and the platform's own tests.
#pragma once

#include <string>
#include <vector>

namespace blackbox {

// A fresh directory under the system's temporary folder, removed at the end.
class Sandbox {
  public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::string& dir() const { return dir_; }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    // Writes `bytes` to the file `name` (emptied first) and returns its path.
    std::string write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;  // throws if absent
    bool exists(const std::string& name) const;
    void mkdir(const std::string& name) const;
    void symlink(const std::string& target, const std::string& name) const;
    void link(const std::string& target, const std::string& name) const;  // a hard link
    void mkfifo(const std::string& name) const;  // in place of any file of that name
    // The names of the entries of a folder, sorted.
    std::vector<std::string> list(const std::string& name) const;

  private:
    std::string dir_;
};

// What a contestant may leave under `name`, a file the program writes, to
// have it written through: a link to `target` (the answer, say) or a FIFO.
struct Plant {
    const char* what;
    void (*plant)(const Sandbox& box, const std::string& target, const std::string& name);
};
extern const std::vector<Plant> kPlants;

}  // namespace blackbox
