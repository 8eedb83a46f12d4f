// SPDX-License-Identifier: MIT
#include "tests/harness/sandbox.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace blackbox {

Sandbox::Sandbox() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "checker-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = tmpl;
}

Sandbox::~Sandbox() {
    std::error_code ignored;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(dir_, ignored);
}

std::string Sandbox::write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + name);
    return path(name);
}

std::string Sandbox::read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Sandbox::exists(const std::string& name) const {
    struct stat st;
    return ::lstat(path(name).c_str(), &st) == 0;
}

void Sandbox::mkdir(const std::string& name) const {
    std::filesystem::create_directories(path(name));
}

void Sandbox::symlink(const std::string& target, const std::string& name) const {
    std::filesystem::create_symlink(target, path(name));
}

void Sandbox::link(const std::string& target, const std::string& name) const {
    std::filesystem::create_hard_link(path(target), path(name));
}

void Sandbox::mkfifo(const std::string& name) const {
    std::filesystem::remove(path(name));
    if (::mkfifo(path(name).c_str(), 0666) != 0) throw std::runtime_error("mkfifo failed");
}

std::vector<std::string> Sandbox::list(const std::string& name) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path(name)))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

const std::vector<Plant> kPlants = {
    {"symbolic link", [](const Sandbox& box, const std::string& target,
                         const std::string& name) { box.symlink(target, name); }},
    {"hard link", [](const Sandbox& box, const std::string& target,
                     const std::string& name) { box.link(target, name); }},
    {"FIFO",
     [](const Sandbox& box, const std::string&, const std::string& name) { box.mkfifo(name); }},
};

}  // namespace blackbox
