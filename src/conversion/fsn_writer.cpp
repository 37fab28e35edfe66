/*
 * Builds the little-endian binary route file and fills its records from the two plan readers. Each
 * converter loads the plan, checks its count and sizes a zero-filled record vector to it. Through
 * FinishAfter it fills the vector and then writes the file, even after a reading error.
 * FsnFileBytes lays out a 320-byte header, a 68-byte aircraft block, 10 bytes per record, 4 more
 * bytes per record of values and a 12-byte trailer.
 */
#include "conversion/fsn_writer.h"

#include <bit>
#include <cmath>
#include <limits>

#include "conversion/coord_forms.h"
#include "conversion/output_files.h"
#include "conversion/plan_files.h"
#include "platform/platform.h"

namespace kestrova::conversion {

static_assert(std::numeric_limits<float>::is_iec559, "the file holds IEEE 754 single-precision floats");

int16_t FpfFsnCode(int16_t type) {
    switch (type) {
        case 2: return 4;    // VOR
        case 4: return 1;    // NDB
        case 6: return 8;    // airport
        case 8: return 512;  // intersection
        default: return 0;
    }
}

int16_t FltFsnCode(int16_t type) {
    switch (type) {
        case 0: return 4;
        case 1: return 4;
        case 2: return 2;
        case 3: return 1;
        case 4: return 512;
        case 5: return 8;
        case 6: return 64;
        default: return 0;
    }
}

namespace {

// Byte by byte, so the file is the same whatever the host's byte order.
void PutU16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void PutU32(std::string& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void PutI32(std::string& out, int32_t v) { PutU32(out, static_cast<uint32_t>(v)); }

void PutFloat(std::string& out, float v) { PutU32(out, std::bit_cast<uint32_t>(v)); }

// Pads with NUL bytes to exactly width bytes, so the text must be no longer than width; both
// callers pass fixed texts that fit.
void PutText(std::string& out, std::string_view text, size_t width) {
    out += text;
    out.append(width - text.size(), '\0');
}

// Nearest single-precision value; beyond its range, infinity of the same sign.
float NarrowToFloat(double value) {
    // The check comes first because a static_cast of a double outside float's range is undefined
    // behaviour; a NaN fails the comparison and passes through as NaN.
    if (std::fabs(value) > std::numeric_limits<float>::max())
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

constexpr int32_t kHeaderSize = 320;
constexpr int32_t kAircraftSize = 68;
// The header's leading fields take 16 bytes, the length byte and 255-byte title bring it to 272,
// and twelve words make 320; the aircraft block is 32 bytes of text and nine words, 68.
constexpr int32_t kRecordsOffset = kHeaderSize + kAircraftSize;  // 388

}  // namespace

std::string FsnFileBytes(const std::vector<FSNREC>& records) {
    const auto n = static_cast<int32_t>(records.size());
    std::string out;
    // Computed in 64 bits so the reservation itself cannot overflow; it is the exact final size,
    // 400 + 14 * n.
    out.reserve(static_cast<size_t>(400 + 14 * static_cast<int64_t>(n)));

    PutI32(out, 512);  // the file size, filled in at the end
    out += "FP";
    PutU16(out, 101);
    PutI32(out, 0);
    PutI32(out, 0);
    const std::string_view title = "Plan Created By Orlasso Vey";
    out += static_cast<char>(title.size());
    PutText(out, title, 255);
    // Section table: aircraft, waypoint records, per-waypoint values, trailer.
    PutI32(out, kHeaderSize);
    PutI32(out, 1);
    PutI32(out, kRecordsOffset);
    PutI32(out, n);
    PutI32(out, kRecordsOffset + 10 * n);
    PutI32(out, n);
    PutI32(out, kRecordsOffset + 14 * n);
    PutI32(out, 1);
    for (int i = 0; i < 4; ++i) PutI32(out, 0);

    PutText(out, "Boeing 737", 32);
    for (int i = 0; i < 9; ++i) PutI32(out, 0);

    for (const FSNREC& record : records) {
        PutU16(out, static_cast<uint16_t>(record.code));
        PutFloat(out, record.latitude);
        PutFloat(out, record.longitude);
    }
    for (int32_t i = 0; i < n; ++i) PutI32(out, 31000);
    PutI32(out, 270);
    PutI32(out, 31000);
    PutI32(out, 31000);

    // The size is taken after every section is appended, and it overwrites the 512 placeholder at
    // offset 0.
    std::string size;
    PutI32(size, static_cast<int32_t>(out.size()));
    out.replace(0, 4, size);
    return out;
}

std::string WriteFsnFile(const std::vector<FSNREC>& records, const std::string& outputDirectory) {
    const std::string path = OutputPath(outputDirectory, kFsnFileName);
    WriteBinaryFile(path, FsnFileBytes(records));
    return path;
}

namespace {

// Counts that no plan of this many lines can hold would make the file grow
// without bound (and its 32-bit offsets overflow); they get the treatment of a
// count below 1.
bool CountFitsFile(int32_t count, const PlanFile& plan) {
    // The largest count whose file of 400 + 14 * count bytes still fits in int32: (2147483647 -
    // 400) / 14 = 153391660.
    constexpr int64_t kMostRecords = (std::numeric_limits<int32_t>::max() - 400) / 14;
    return count <= plan.LineCount() && count <= kMostRecords;
}

}  // namespace

ConversionReport FpfToFsn(const std::string& planPath) { return FpfToFsn(planPath, platform::SystemTempDirectory()); }

ConversionReport FpfToFsn(const std::string& planPath, const std::string& outputDirectory) {
    const PlanFile plan = PlanFile::Load(planPath);
    const int32_t count = ReadFpfCount(plan);
    // This source needs at least one waypoint; an unusable count still writes a file, with no
    // records, and sets badFileFormat.
    const bool usable = count >= 1 && CountFitsFile(count, plan);
    // Value-initialized records keep a zero code and a zero position for any waypoint the loop
    // does not reach before an error.
    std::vector<FSNREC> records(usable ? static_cast<size_t>(count) : 0);
    return FinishAfter(
        [&] {
            if (!usable) return;
            ForEachFpfWaypoint(plan, count, [&](int32_t i, const PuntiVolo& waypoint) {
                records[static_cast<size_t>(i)] = {FpfFsnCode(waypoint.type),
                                                   NarrowToFloat(FpfLatDegrees(waypoint.latitude)),
                                                   NarrowToFloat(FpfLonDegrees(waypoint.longitude))};
            });
        },
        [&] { return ConversionReport{WriteFsnFile(records, outputDirectory), kKindFsNavigator, !usable}; });
}

ConversionReport FltToFsn(const std::string& planPath) { return FltToFsn(planPath, platform::SystemTempDirectory()); }

ConversionReport FltToFsn(const std::string& planPath, const std::string& outputDirectory) {
    const PlanFile plan = PlanFile::Load(planPath);
    const int32_t count = ReadFltCount(plan);
    // Zero waypoints is a usable count here, unlike the Fpf side.
    const bool usable = count >= 0 && CountFitsFile(count, plan);
    std::vector<FSNREC> records(usable ? static_cast<size_t>(count) : 0);
    return FinishAfter(
        [&] {
            if (!usable) return;
            ForEachFltBlock(plan, count, [&](int32_t i, const FltBlock& block) {
                // Lines 8 and 27 are not used, but a block must reach them.
                block.Line(8);
                block.Line(27);
                // A getter that throws leaves this record's slot at zero and ends the loop;
                // FinishAfter still writes the file.
                const int16_t code = FltFsnCode(block.Type());
                const float latitude = NarrowToFloat(FltDegrees(block.Latitude()));
                const float longitude = NarrowToFloat(FltDegrees(block.Longitude()));
                records[static_cast<size_t>(i)] = {code, latitude, longitude};
            });
        },
        [&] { return ConversionReport{WriteFsnFile(records, outputDirectory), kKindFsNavigator, !usable}; });
}

}  // namespace kestrova::conversion
