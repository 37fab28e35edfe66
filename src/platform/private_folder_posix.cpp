/*
 * Finds or makes a per-user folder under a shared base on POSIX. Claim tries base/name first: it
 * creates it with mode 0700, or closes a folder of ours that others could only read. Failing that,
 * Alternatives lists our private base/name.XXXXXX folders in sorted order, and mkdtemp makes a
 * fresh one as the last resort. PrivateFolderCandidates uses the same checks but creates nothing,
 * so both programs look in the same order. WhyNotPrivate and OwnerName only build the failure
 * message.
 */
#include "platform/private_folder.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kestrova::platform {

namespace {

// Falls back to "uid N" when getpwuid_r fails (including a buffer too small for the entry's
// strings) or finds no entry.
std::string OwnerName(uid_t uid) {
    passwd entry {};
    passwd* result = nullptr;
    std::vector<char> buffer(16384);
    std::string who = "uid " + std::to_string(uid);
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr)
        who = "user " + std::string(result->pw_name) + " (" + who + ")";
    return who;
}

// Why path is no private folder of ours, for the message when nothing works.
std::string WhyNotPrivate(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return path + ": " + std::strerror(errno);
    // Ownership is checked before type, so a link or file owned by someone else is reported by its
    // owner.
    if (st.st_uid != ::geteuid()) return path + " belongs to " + OwnerName(st.st_uid);
    if (!S_ISDIR(st.st_mode)) return path + " is not a folder";
    return path + " is open to other users";
}

// Makes path ours alone when it may be: missing (made now), or ours and open
// to reading only. False when it is another user's, a link, or was writable
// by others.
bool Claim(const std::string& path) {
    // EEXIST lets an existing entry reach the checks below; lstat then rejects a link even though
    // mkdir reported it as existing.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    // A folder others could write may already hold their files, so it is refused even though chmod
    // could close it now.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return false;
    // Only group or other read or search bits remain at this point, e.g. 0755 becomes 0700; an
    // exact 0700 skips the call.
    if ((st.st_mode & 0777) != 0700 && ::chmod(path.c_str(), 0700) != 0) return false;
    return true;
}

// base/name.XXXXXX folders of ours, in name order.
std::vector<std::string> Alternatives(const std::string& base, const std::string& name) {
    std::vector<std::string> found;
    const std::string prefix = name + ".";
    if (DIR* d = ::opendir(base.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string entry = e->d_name;
            // Only six characters may follow the dot, the length mkdtemp fills in, and each match
            // must also pass IsPrivateFolder.
            if (entry.size() == prefix.size() + 6 && entry.compare(0, prefix.size(), prefix) == 0 &&
                IsPrivateFolder(base + "/" + entry))
                found.push_back(base + "/" + entry);
        }
        ::closedir(d);
    }
    // Sorting makes the choice independent of readdir order, so both programs take the same front
    // entry.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

bool IsPrivateFolder(const std::string& path) {
    struct stat st {};
    // Stricter than Claim: any group or other bit disqualifies, and nothing is changed.
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 0077) == 0;
}

std::string PrivateFolder(const std::string& base, const std::string& name, std::string& problem) {
    const std::string primary = base + "/" + name;
    if (Claim(primary)) return primary;
    const std::vector<std::string> earlier = Alternatives(base, name);
    // An earlier alternative wins over a new one, so repeated calls keep returning the same
    // folder.
    if (!earlier.empty()) return earlier.front();
    std::string pattern = primary + ".XXXXXX";
    // mkdtemp replaces the Xs in place and creates the folder with mode 0700, so pattern is now
    // its path.
    if (::mkdtemp(pattern.data()) != nullptr) return pattern;
    problem = WhyNotPrivate(primary) + ", and no folder of your own can be made beside it (" +
              std::strerror(errno) + "): remove " + primary + " or make it a folder of yours with mode 0700";
    return {};
}

std::vector<std::string> PrivateFolderCandidates(const std::string& base, const std::string& name) {
    std::vector<std::string> found;
    const std::string primary = base + "/" + name;
    // A primary folder still readable by others is skipped here, though PrivateFolder would close
    // it and return it.
    if (IsPrivateFolder(primary)) found.push_back(primary);
    for (std::string& alternative : Alternatives(base, name)) found.push_back(std::move(alternative));
    return found;
}

}  // namespace kestrova::platform
