#pragma once

#include <string>
#include <vector>

// Per-user folders in a shared place such as /tmp (POSIX). Their fixed name
// ("kestrova-<uid>") lets two programs of the user meet there, and lets
// another user take the name first: the folder is then one of the same name
// with a unique ending, which both programs find the same way.
namespace kestrova::platform {

// A folder of this user that no one else can enter or write: a real
// directory (not a link) owned by us, without group or other permissions.
bool IsPrivateFolder(const std::string& path);

// base/name when that is, or can be made, a private folder; otherwise the
// first (in name order) private folder base/name.XXXXXX made earlier, or a
// new one. A folder of ours that others could only read is closed to them;
// one that others could write may hold anything, and is passed over. Empty,
// with the reason (the folder, its owner, the remedy) in problem, when none
// can be had.
std::string PrivateFolder(const std::string& base, const std::string& name, std::string& problem);

// The private folders PrivateFolder could give now, existing ones only, in
// the order it prefers them: for a program looking for the other's files.
std::vector<std::string> PrivateFolderCandidates(const std::string& base, const std::string& name);

}  // namespace kestrova::platform
