/*
 * Whole-file loading and saving on top of the per-platform primitives, plus path joining and file
 * identity. Loads go through ReadWholeFile and saves through ReplaceFileAtomically. Failures
 * become Error exceptions: errno after a failed read chooses the message for a load, and the code
 * a replace returns chooses it for a save.
 */
#include "platform/platform.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "core/error.h"
#include "core/lines.h"
#include "core/messages.h"

namespace kestrova::platform {

std::string JoinPath(const std::string& directory, const std::string& name) {
    // An empty directory gives the bare name: ("", "a.txt") is "a.txt", not "/a.txt".
    if (directory.empty()) return name;
    const char last = directory.back();
    // A trailing separator of either kind is kept as it is, so "/tmp/" and "a" give "/tmp/a".
    if (last == '/' || last == '\\') return directory + name;
#ifdef _WIN32
    return directory + "\\" + name;
#else
    return directory + "/" + name;
#endif
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    // Any error, a missing file included, counts as not the same, and nothing is thrown.
    return std::filesystem::equivalent(a, b, error) && !error;
}

std::string LoadText(const std::string& path) {
    std::string contents;
    // errno is read at once after the failed read; EFBIG means the file passed kMaxFileSize.
    if (!ReadWholeFile(path, contents))
        throw Error(msg::Format(errno == EFBIG ? msg::kFileTooLarge : msg::kCannotOpenFile, path));
    return contents;
}

std::vector<std::string> LoadLines(const std::string& path) { return SplitLines(LoadText(path)); }

std::string CannotCreateFileText(const std::string& path, int error) {
    std::string text = msg::Format(msg::kCannotCreateFile, path);
    // EBUSY is what ReplaceFileAtomically returns when a writer keeps the file.
    if (error == EBUSY) text += ": the flight recorder is writing it; save again once the recording has ended";
    return text;
}

void SaveLines(const std::string& path, const std::vector<std::string>& lines) {
    if (const int error = ReplaceFileAtomically(path, JoinLines(lines)); error != 0)
        throw Error(CannotCreateFileText(path, error));
}

void CopyFileReplacing(const std::string& from, const std::string& to) {
    std::string contents;
    if (!ReadWholeFile(from, contents))
        throw Error(msg::Format(errno == EFBIG ? msg::kFileTooLarge : msg::kCannotOpenFile, from));
    if (const int error = ReplaceFileAtomically(to, contents); error != 0) throw Error(CannotCreateFileText(to, error));
}

}  // namespace kestrova::platform
