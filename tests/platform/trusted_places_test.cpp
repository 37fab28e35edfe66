// Places that another local user could prepare: per-user folders under a
// shared base, and the folders programs are started from.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/error.h"
#include "platform/child_process.h"
#include "platform/mail_handoff.h"
#include "platform/platform.h"
#include "platform/private_folder.h"
#include "../common/test_files.h"
#include "../common/unprivileged.h"

namespace fs = std::filesystem;

namespace kestrova::platform {
namespace {

using test_support::EnvOverride;
using test_support::TempDir;

constexpr uid_t kNobody = 65534;


mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

void MakeProgram(const std::string& path, const std::string& body = "exit 0\n") {
    ASSERT_TRUE(test_support::WriteBytes(path, "#!/bin/sh\n" + body));
    ::chmod(path.c_str(), 0755);
}

// What another user (or a mistake) left under the per-user name before us.
TEST(SystemTempDirectory, AnyFolderNotOursAloneGivesWayToAFreshPrivateOne) {
    struct Case {
        const char* what;
        std::function<void(const std::string& name, const std::string& elsewhere)> plant;
    };
    const std::vector<Case> cases {
        {"a link to a folder of the attacker's", [](const std::string& name,
                                                    const std::string& elsewhere) {
             ASSERT_EQ(::symlink(elsewhere.c_str(), name.c_str()), 0);
         }},
        {"another user's folder", [](const std::string& name, const std::string&) {
             ASSERT_EQ(::mkdir(name.c_str(), 0777), 0);
             ASSERT_EQ(::chown(name.c_str(), kNobody, kNobody), 0);
         }},
        {"a folder of ours that anyone could write in", [](const std::string& name, const std::string&) {
             ASSERT_EQ(::mkdir(name.c_str(), 0700), 0);
             ASSERT_EQ(::chmod(name.c_str(), 0777), 0);
         }},
        {"a file", [](const std::string& name, const std::string&) {
             ASSERT_TRUE(test_support::WriteBytes(name, ""));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir base, elsewhere;
        EnvOverride tmp("TMPDIR", base.path());
        const std::string name = base.path() + "/kestrova-" + std::to_string(::geteuid());
        c.plant(name, elsewhere.path());
        const std::string dir = SystemTempDirectory();
        EXPECT_NE(dir, name + "/");
        EXPECT_EQ(dir.compare(0, name.size() + 1, name + "."), 0) << dir;
        EXPECT_TRUE(IsPrivateFolder(dir));
        EXPECT_EQ(ModeOf(dir) & 0777, 0700u);
        // Every later call, and so every part of the program, meets in the same one.
        EXPECT_EQ(SystemTempDirectory(), dir);
        EXPECT_TRUE(fs::is_empty(elsewhere.path()));
    }
}

TEST(SystemTempDirectory, AFolderOfOursOthersCouldOnlyReadIsClosedAndKept) {
    TempDir base;
    EnvOverride tmp("TMPDIR", base.path());
    const std::string name = base.path() + "/kestrova-" + std::to_string(::geteuid());
    ASSERT_EQ(::mkdir(name.c_str(), 0755), 0);
    ::chmod(name.c_str(), 0755);
    EXPECT_EQ(SystemTempDirectory(), name + "/");
    EXPECT_EQ(ModeOf(name) & 0777, 0700u);
}

TEST(SystemTempDirectory, WhenNothingWorksTheMessageNamesFolderOwnerAndRemedy) {
    // A base the user cannot write in, whose per-user name root has taken.
    TempDir top;
    ::chmod(top.path().c_str(), 0755);
    const std::string base = top.path() + "/shared";
    ASSERT_EQ(::mkdir(base.c_str(), 0755), 0);
    const std::string name = base + "/kestrova-" + std::to_string(kNobody);
    ASSERT_EQ(::mkdir(name.c_str(), 0700), 0);
    EXPECT_TRUE(test_support::RunUnprivileged([&] {
        ::setenv("TMPDIR", base.c_str(), 1);
        try {
            SystemTempDirectory();
        } catch (const Error& e) {
            const std::string message = e.what();
            return message.find("Cannot create file " + name) == 0 &&
                   message.find("belongs to user root (uid 0)") != std::string::npos &&
                   message.find("remove " + name) != std::string::npos &&
                   message.find("set TMPDIR") != std::string::npos;
        }
        return false;
    }));
}

TEST(PrivateFolder, CandidatesAreWhatPrivateFolderGivesFirst) {
    TempDir base;
    EXPECT_TRUE(PrivateFolderCandidates(base.path(), "run").empty());
    ASSERT_EQ(::mkdir((base.path() + "/run").c_str(), 0700), 0);
    ASSERT_EQ(::chown((base.path() + "/run").c_str(), kNobody, kNobody), 0);
    // Look-alikes that are not ours alone are never candidates.
    ASSERT_EQ(::mkdir((base.path() + "/run.aaaaaa").c_str(), 0777), 0);
    ::chmod((base.path() + "/run.aaaaaa").c_str(), 0777);
    std::string problem;
    const std::string chosen = PrivateFolder(base.path(), "run", problem);
    ASSERT_FALSE(chosen.empty()) << problem;
    EXPECT_EQ(PrivateFolderCandidates(base.path(), "run"), std::vector<std::string> {chosen});
    EXPECT_EQ(PrivateFolder(base.path(), "run", problem), chosen);
}

// Folders for programs must be trusted up to the root; the build tree is.
class FindProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = std::string(BINARY_DIR) + "/find-program-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        ASSERT_TRUE(IsTrustedFolder(root_));
    }
    void TearDown() override { fs::remove_all(root_); }
    std::string Folder(const std::string& name, mode_t mode = 0755) {
        const std::string path = root_ + "/" + name;
        fs::create_directories(path);
        ::chmod(path.c_str(), mode);
        return path;
    }
    std::string root_;
};

TEST_F(FindProgramTest, OnlyTrustedFoldersAndAbsolutePathEntries) {
    const std::string trusted = Folder("trusted"), onPath = Folder("bin");
    MakeProgram(trusted + "/tool");
    MakeProgram(onPath + "/tool");
    TempDir shared;  // under /tmp, which everyone may write in
    // What another user planted beside a copy of the program kept under /tmp.
    const std::string underTmp = shared.path() + "/kestrova-fgbridge";
    fs::create_directory(underTmp);
    ::chmod(shared.path().c_str(), 0755);
    ::chmod(underTmp.c_str(), 0755);
    ASSERT_EQ(::chown(underTmp.c_str(), kNobody, kNobody), 0);
    // A folder of ours there is ours alone: the sticky /tmp keeps others from
    // moving or replacing it, so it is as good as any of ours.
    const std::string oursUnderTmp = shared.path() + "/ours";
    fs::create_directory(oursUnderTmp);
    ::chmod(oursUnderTmp.c_str(), 0755);
    MakeProgram(oursUnderTmp + "/own");
    EXPECT_TRUE(IsTrustedFolder(oursUnderTmp));
    EXPECT_EQ(FindProgram("own", {oursUnderTmp}), oursUnderTmp + "/own");
    // The shared folder itself is no place for programs: anyone may add one.
    if ((ModeOf("/tmp") & 01777) == 01777) EXPECT_FALSE(IsTrustedFolder("/tmp"));
    const std::string open = Folder("open", 0777), foreign = Folder("foreign"), group = Folder("group", 0775);
    ASSERT_EQ(::chown(foreign.c_str(), kNobody, kNobody), 0);
    const std::string viaLink = root_ + "/link";
    ASSERT_EQ(::symlink(underTmp.c_str(), viaLink.c_str()), 0);
    for (const std::string& planted : {underTmp, open, foreign, group}) MakeProgram(planted + "/tool");
    EnvOverride path("PATH", "/nonexistent:" + onPath);

    EXPECT_EQ(FindProgram("tool", {trusted}), trusted + "/tool");
    EXPECT_EQ(FindProgram("tool", {trusted + "/"}), trusted + "/tool");
    for (const std::string& untrusted : {underTmp, open, foreign, group, viaLink}) {
        SCOPED_TRACE(untrusted);
        EXPECT_FALSE(IsTrustedFolder(untrusted));
        // Passed over for the first absolute PATH entry that has it.
        EXPECT_EQ(FindProgram("tool", {untrusted, trusted}), trusted + "/tool");
        EXPECT_EQ(FindProgram("tool", {untrusted}), onPath + "/tool");
    }
    EXPECT_EQ(FindProgram("none", {trusted}), "");
    {
        EnvOverride first("PATH", onPath + ":/nonexistent");
        EXPECT_EQ(FindProgram("tool", {open}), onPath + "/tool");
    }
    // Neither a file that cannot run nor a folder is a program.
    const std::string other = Folder("other");
    MakeProgram(other + "/plain");
    ::chmod((other + "/plain").c_str(), 0644);
    fs::create_directory(other + "/tool");
    MakeProgram(trusted + "/plain");
    EXPECT_EQ(FindProgram("plain", {other, trusted}), trusted + "/plain");
    EXPECT_EQ(FindProgram("tool", {other}), onPath + "/tool");
}

TEST_F(FindProgramTest, EmptyAndRelativePathEntriesAreNeverTheCurrentFolder) {
    const std::string work = Folder("work");
    MakeProgram(work + "/tool");
    fs::create_directory(work + "/sub");
    MakeProgram(work + "/sub/tool");
    const std::string before = CurrentDirectory();
    ASSERT_EQ(::chdir(work.c_str()), 0);
    for (const std::string& entries : {std::string(""), std::string(":"), std::string(".:/nonexistent"),
                                       std::string("/nonexistent::"), std::string("sub")}) {
        SCOPED_TRACE("PATH=" + entries);
        EnvOverride path("PATH", entries);
        EXPECT_EQ(FindProgram("tool", {}), "");
    }
    ASSERT_EQ(::chdir(before.c_str()), 0);
}

// "Send Log" runs the mail program from PATH, never one planted in the
// working folder, and hands it the log as a mailto: URL.
TEST_F(FindProgramTest, MailHandOffRunsOnlyTheMailProgramOnPath) {
    const std::string work = Folder("work"), bin = Folder("bin");
    const std::string planted = work + "/ran", real = bin + "/ran";
    MakeProgram(work + "/xdg-email", "printf '%s' \"$1\" > '" + planted + "'\n");
    const std::string before = CurrentDirectory();
    ASSERT_EQ(::chdir(work.c_str()), 0);
    {
        EnvOverride path("PATH", ":/nonexistent");
        EXPECT_FALSE(SystemMailHandOff()->Send("log"));
    }
    EXPECT_FALSE(fs::exists(planted));
    MakeProgram(bin + "/xdg-email", "printf '%s' \"$1\" > '" + real + "'\n");
    {
        EnvOverride path("PATH", ":" + bin);
        EXPECT_TRUE(SystemMailHandOff()->Send("log"));
    }
    ASSERT_EQ(::chdir(before.c_str()), 0);
    EXPECT_FALSE(fs::exists(planted));
    EXPECT_EQ(test_support::ReadBytes(real), MailtoUrl("log"));
}

}  // namespace
}  // namespace kestrova::platform
