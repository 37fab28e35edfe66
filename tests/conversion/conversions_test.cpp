/*
 * Tests the conversion layer from the outside. They check which conversion serves each plan source
 * and output kind, and that every run that finishes reports its file and kind, including runs that
 * fail after output began. Other tests check the per-user default output folder, plans too long
 * for 16-bit line numbers, counts no file could hold, and the convert-then-save step that both
 * front ends use. Each test writes into its own TempDir.
 */
#include "conversion/conversions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <unistd.h>

#include "platform/platform.h"
#include "test_support.h"

namespace kestrova::conversion {
namespace {

using namespace testing;

TEST(FindConversion, SevenConversionsAndNoWinPlannerToFs2000) {
    using S = PlanSource;
    // Each row pairs a source and a kind with the function FindConversion must return. The nullptr
    // rows cover WinPlanner to FS2000 and kinds 0 and 5, which lie outside the range 1 to 4 that
    // the expected kinds below use.
    const std::vector<std::tuple<S, int16_t, Conversion>> rows = {
        {S::FlightPlanner, kKindAcsGps, &FpfToPrg},      {S::FlightPlanner, kKindGps, &FpfToTxt},
        {S::FlightPlanner, kKindFsNavigator, &FpfToFsn}, {S::FlightPlanner, kKindFs2000, &FpfToPln},
        {S::WinPlanner, kKindAcsGps, &FltToPrg},         {S::WinPlanner, kKindGps, &FltToTxt},
        {S::WinPlanner, kKindFsNavigator, &FltToFsn},    {S::WinPlanner, kKindFs2000, nullptr},
        {S::FlightPlanner, 0, nullptr},                  {S::WinPlanner, 5, nullptr},
    };
    for (const auto& [source, kind, conversion] : rows)
        EXPECT_EQ(FindConversion(source, kind), conversion) << static_cast<int>(source) << " " << kind;
    EXPECT_EQ(KindExtension(kKindAcsGps), "prg");
    EXPECT_EQ(KindExtension(kKindGps), "txt");
    EXPECT_EQ(KindExtension(kKindFsNavigator), "fsn");
    EXPECT_EQ(KindExtension(kKindFs2000), "pln");
}

TEST(ConversionResult, EveryFinishedFrameIsReportedIncludingOnesThatFailedInTheLoop) {
    const TempDir dir;
    std::vector<std::pair<std::string, int16_t>> heard;
    // Records the report of every run that finishes, including the report carried by a
    // ConversionError. It then rethrows, so EXPECT_THROW still sees the failure.
    const auto run = [&](Conversion convert, const std::string& plan) {
        try {
            const ConversionReport report = convert(plan, dir.path());
            heard.emplace_back(report.outputFile, report.kind);
        } catch (const ConversionError& e) {
            heard.emplace_back(e.Report().outputFile, e.Report().kind);
            throw;
        }
    };
    run(&FpfToTxt, Fixture("fpf-all-types.fpf"));
    // The empty VOR frequency fails inside the block loop, after FS98.prg was begun, so its report
    // is still heard.
    EXPECT_THROW(run(&FpfToPrg, Fixture("fpf-empty-vor-frequency.fpf")), Error);
    run(&FltToFsn, Fixture("flt-route.flt"));
    // The Error thrown here is not a ConversionError, so the lambda's catch lets it pass and
    // nothing is recorded.
    EXPECT_THROW(run(&FpfToPln, Fixture("fpf-count-invalid.fpf")), Error);  // before the loop: not heard
    run(&FpfToPln, Fixture("fpf-all-types.fpf"));

    // Five runs give four entries. The kinds are 2 for txt, 1 for prg, 3 for fsn and 4 for pln.
    const std::vector<std::pair<std::string, int16_t>> expected = {
        {dir.File("FS98.txt"), 2}, {dir.File("FS98.prg"), 1}, {dir.File("Altam.fsn"), 3}, {dir.File("FS98.pln"), 4}};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(heard.back(), std::make_pair(dir.File("FS98.pln"), int16_t{4}));
}

TEST(ConversionResult, DefaultOutputIsThePrivateTemporaryDirectory) {
    const TempDir dir;
    // TMPDIR is restored right after the call, before any EXPECT runs, so the process environment
    // is left as it was found, even when TMPDIR was unset.
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    ::setenv("TMPDIR", dir.path().c_str(), 1);
    const ConversionReport report = FpfToTxt(Fixture("fpf-all-types.fpf"));
    if (old) ::setenv("TMPDIR", saved.c_str(), 1);
    else ::unsetenv("TMPDIR");
    // The default folder is a per-user subfolder of TMPDIR named after the effective user id, for
    // example kestrova-1000 for uid 1000.
    const std::string folder = dir.path() + "/kestrova-" + std::to_string(::geteuid());
    EXPECT_EQ(report.outputFile, folder + "/FS98.txt");
    EXPECT_TRUE(SameBytes(ReadBytes(report.outputFile), ReadBytes(Fixture("expected/fpf-all-types.txt"))));
    // Masking with perms::all drops the special bits. The folder must then grant the owner
    // everything and the group and others nothing.
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace kestrova::conversion

namespace kestrova::conversion {
namespace {

using namespace testing;

// Plans whose lines reach past line 32767 still convert whole.
TEST(LargePlans, ConvertWhole) {
    const TempDir dir;
    // 2400 blocks of 14 lines plus 3 header lines give 33603 lines, past 32767.
    constexpr int kFpf = 2400;
    std::vector<std::string> fpf = {"01", "HEAD", std::to_string(kFpf)};
    for (int i = 0; i < kFpf; ++i) {
        // Each block has 14 fields and is of type 6. The name cycles through W0 to W999, so names
        // repeat.
        const std::vector<std::string> block = {"6", "W" + std::to_string(i % 1000), "0", "2323000", "570000",
                                                "0", "0", "0", "0", "0", "0", "0", "0", "0"};
        fpf.insert(fpf.end(), block.begin(), block.end());
    }
    WriteBytes(dir.File("large.fpf"), CrLf(fpf));
    constexpr int kFlt = 1100;
    // 1100 blocks of 32 lines plus 2 header lines give 35202 lines.
    std::vector<std::string> flt = {"W", std::to_string(kFlt)};
    for (int i = 0; i < kFlt; ++i)
        for (int b = 0; b < 32; ++b) flt.push_back(b == 26 ? "5" : b == 8 ? "0NAME" : b == 27 ? "R" : "60");
    WriteBytes(dir.File("large.flt"), CrLf(flt));

    const auto lineCount = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
    // The expected sizes pin each layout. Txt has one line per waypoint, prg five lines and pln 13
    // fixed lines plus one per waypoint.
    EXPECT_EQ(lineCount(ReadBytes(FpfToTxt(dir.File("large.fpf"), dir.path()).outputFile)), kFpf);
    EXPECT_EQ(lineCount(ReadBytes(FpfToPrg(dir.File("large.fpf"), dir.path()).outputFile)), 5 * kFpf);
    EXPECT_EQ(lineCount(ReadBytes(FpfToPln(dir.File("large.fpf"), dir.path()).outputFile)), 13 + kFpf);
    // An FSN file is 400 bytes plus 14 per waypoint, so 2400 waypoints give 400 + 33600 = 34000
    // bytes.
    EXPECT_EQ(std::filesystem::file_size(FpfToFsn(dir.File("large.fpf"), dir.path()).outputFile), 400u + 14 * kFpf);
    EXPECT_EQ(lineCount(ReadBytes(FltToPrg(dir.File("large.flt"), dir.path()).outputFile)), 5 * kFlt);
    EXPECT_EQ(lineCount(ReadBytes(FltToTxt(dir.File("large.flt"), dir.path()).outputFile)), kFlt);
    EXPECT_EQ(std::filesystem::file_size(FltToFsn(dir.File("large.flt"), dir.path()).outputFile), 400u + 14 * kFlt);
}

// A count no file of that length could hold is treated like a count below 1
// where the count alone decides the output's size.
TEST(ImpossibleCounts, GiveReducedFilesInsteadOfHugeOnes) {
    const TempDir dir;
    // A count of 2000000000 cannot fit in files this short, and -3 is below 1.
    WriteBytes(dir.File("huge.fpf"), CrLf({"01", "HEAD", "2000000000", "6", "AAAA FIRST", "0", "2323000", "570000"}));
    WriteBytes(dir.File("huge.flt"), CrLf({"W", "2000000000", "60", "60"}));
    WriteBytes(dir.File("negative.flt"), CrLf({"W", "-3"}));

    const ConversionReport pln = FpfToPln(dir.File("huge.fpf"), dir.path());
    EXPECT_TRUE(pln.badFileFormat);
    // Only the plan header is written, and the cruising altitude is left empty.
    EXPECT_EQ(ReadBytes(pln.outputFile), CrLf({"[FlightPlan]", "Title=Plan generated by Orla", "description=none",
                                               "Type=IFR", "routetype=1", "cruising_altitude="}));
    for (const auto& [convert, plan] : std::vector<std::pair<Conversion, std::string>>{
             {&FpfToFsn, "huge.fpf"}, {&FltToFsn, "huge.flt"}, {&FltToFsn, "negative.flt"}}) {
        const ConversionReport fsn = convert(dir.File(plan), dir.path());
        EXPECT_TRUE(fsn.badFileFormat) << plan;
        // Each FSN file keeps only its 400 fixed bytes, as for zero waypoints.
        EXPECT_EQ(std::filesystem::file_size(fsn.outputFile), 400u) << plan;
    }
    const ConversionReport txt = FltToTxt(dir.File("negative.flt"), dir.path());
    EXPECT_TRUE(txt.badFileFormat);
    // A negative count gives an empty text file.
    EXPECT_EQ(ReadBytes(txt.outputFile), "");
    // Without a line check the reading simply ends at the file's end.
    const ConversionReport fpfTxt = FpfToTxt(dir.File("huge.fpf"), dir.path());
    EXPECT_FALSE(fpfTxt.badFileFormat);
    // The one block present gives one line, and badFileFormat stays false.
    EXPECT_EQ(ReadBytes(fpfTxt.outputFile), CrLf({"AAAA FIRST0:41:48:24:1:12:13:51"}));
}

}  // namespace
}  // namespace kestrova::conversion

namespace kestrova::conversion {
namespace {

// Convert and save as both front ends run them: the route lands at the
// chosen name and the converted file is let go, except when the chosen name
// is the converted file itself, which must not be lost.
TEST(ConvertAndSave, RouteReachesTheTargetAndTheConvertedFileGoes) {
    const TempDir dir;
    const std::string expected = ReadBytes(Fixture("expected/fpf-all-types.prg"));
    // The plan is converted into dir, so the converted file and the save targets share a folder.
    std::optional<ConversionReport> report =
        ConvertPlan(PlanSource::FlightPlanner, kKindAcsGps, Fixture("fpf-all-types.fpf"), dir.path());
    ASSERT_TRUE(report);
    EXPECT_EQ(report->outputFile, dir.File("FS98.prg"));
    EXPECT_EQ(report->kind, kKindAcsGps);
    // WinPlanner to FS2000 has no conversion, so ConvertPlan gives no report.
    EXPECT_FALSE(ConvertPlan(PlanSource::WinPlanner, kKindFs2000, Fixture("flt-route.flt"), dir.path()));

    // "./FS98.prg" names the converted file itself by another spelling. Even with
    // Leftover::Delete, it must survive with its content.
    SaveConvertedFile(report->outputFile, dir.File("./FS98.prg"), Leftover::Delete);
    EXPECT_EQ(ReadBytes(dir.File("FS98.prg")), expected);

    WriteBytes(dir.File("route.prg"), "older route\r\n");
    // Saving over an existing route replaces its bytes. Because the target is another file, Delete
    // then removes FS98.prg.
    SaveConvertedFile(report->outputFile, dir.File("route.prg"), Leftover::Delete);
    EXPECT_EQ(ReadBytes(dir.File("route.prg")), expected);
    EXPECT_FALSE(platform::FileExists(dir.File("FS98.prg")));
}

TEST(ConvertAndSave, FailedSaveKeepsTheConvertedFile) {
    const TempDir dir;
    const std::optional<ConversionReport> report =
        ConvertPlan(PlanSource::FlightPlanner, kKindGps, Fixture("fpf-all-types.fpf"), dir.path());
    ASSERT_TRUE(report);
    try {
        // The target folder does not exist, so the save throws the create error.
        SaveConvertedFile(report->outputFile, dir.File("no-such-folder/route.txt"), Leftover::Delete);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file " + dir.File("no-such-folder/route.txt"));
    }
    // After the failed save, the converted file is still there with its full content.
    EXPECT_EQ(ReadBytes(report->outputFile), ReadBytes(Fixture("expected/fpf-all-types.txt")));
}

}  // namespace
}  // namespace kestrova::conversion
