/*
 * Gives a test a private folder to write input files into and read results from, with names taken
 * relative to that folder, and ties the folder's lifetime to the object.
 */
#pragma once

// A fresh folder under the system's temporary folder, removed with everything in it.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "korv-crash-XXXXXX").string();
        // mkdtemp fills in the six X in the string itself, so pattern holds the real name
        // afterwards. On failure the path stays empty.
        path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() {
        std::error_code ignored;
        // A test may have taken away the rights to the folder, and without them its contents could
        // not be removed. Errors are ignored because a destructor must not throw.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path, ignored);
    }
    // A copy would remove the same folder a second time, while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path; }
    std::string File(const std::string& name) const { return path + "/" + name; }

    void Write(const std::string& name, const std::string& text) const {
        std::filesystem::path file = std::filesystem::path(path) / name;
        std::filesystem::create_directories(file.parent_path());
        // Opening the file this way empties it first, so a second Write replaces the text.
        std::ofstream(file, std::ios::binary) << text;
    }
    // The file's text, or "<missing>" when there is none.
    std::string Read(const std::string& name) const {
        std::ifstream file(File(name), std::ios::binary);
        if (!file) return "<missing>";
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    std::string path;
};
