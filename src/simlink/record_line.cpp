/*
 * Builds the comma-separated text line that is recorded for one simulator poll, along with the
 * connected-status title. Raw snapshot words are turned into degrees, fuel sums and weather texts
 * by the helpers here, and RecordLine then joins those results in a fixed field order. The helpers
 * hold no state, so they can be called in any order.
 */
#include "simlink/record_line.h"

#include <cmath>

#include "core/messages.h"
#include "core/numbers.h"
#include "core/text.h"

namespace kestrova {

namespace {

// Indexed by the simulator kind that SimulatorName receives; kinds 0 to 6 get these names, and any
// larger kind gets "Unknown".
constexpr const char* kSimulatorNames[] = {"Any", "FS98", "FS2K", "CFS2", "CF1", "FLY", "FS2K2"};

std::string Int(int64_t value) { return std::to_string(value); }

}  // namespace

// Example: variation 0xF000 gives 61440 * 360 / 65536 = 337.5, which is folded to -22.5, so a true
// heading of 350 becomes 372.5 and then wraps to 12.5.
long double MagneticHeading(uint32_t heading, uint16_t variation) {
    // The product stays an integer; only the division is in floating point.
    long double v = static_cast<long double>(static_cast<uint32_t>(variation) * 360u) / 65536.0L;
    // Folds the variation into (-180, 180] so that it is subtracted as a signed offset.
    if (v > 180.0L) v -= 360.0L;
    long double m = HeadingDegrees(static_cast<long double>(heading)) - v;
    if (m > 360.0L) m -= 360.0L;
    if (m < 0.0L) m += 360.0L;
    return m;
}

// Only tanks at indices 0, 1, 4, 2 and 5 are summed, and tanks 3 and 6 are left out; each tank
// adds its fraction full times its capacity, so level 4194304 with capacity 100 adds 50.
long double FuelSum(const FuelTank (&tanks)[7]) {
    long double sum = 0;
    for (const int pair : {1, 2, 5, 3, 6}) {
        const FuelTank& t = tanks[pair - 1];
        sum += (static_cast<long double>(t.level) / 8388608.0L) * static_cast<long double>(t.capacity);
    }
    return sum;
}

// Only these exact words map to a cover text, and every value between the steps gives "N/A".
std::string CloudText(uint16_t clouds) {
    switch (clouds) {
        case 0x0000: return "Haze";
        case 0x2000: return "Few 1/8";
        case 0x4000: return "Few 2/8";
        case 0x6000: return "Sct 3/8";
        case 0x8000: return "Sct 4/8";
        case 0xA000: return "Brk 5/8";
        case 0xC000: return "Brk 6/8";
        case 0xE000: return "Brk 7/8";
        case 0xFFFF: return "Overcas";
        default: return "N/A";
    }
}

// The value is taken as hundredths: 1250 becomes 12.5, and 5001 gives "> 50" while 5000 still
// prints 50.
std::string VisibilityText(uint16_t visibility) {
    const long double miles = static_cast<long double>(visibility) / 100.0L;
    if (miles > 50.0L) return "> 50";
    return FormatGeneral(miles);
}

// Takes the top four nibbles as digits with a point after the first, then adds a letter when the
// low half is non-zero; 0x20000003 gives "2.000c".
std::string VersionText(uint32_t version) {
    std::string text;
    for (int shift = 28; shift >= 16; shift -= 4) {
        text += static_cast<char>('0' + ((version >> shift) & 0xF));
        if (shift == 28) text += '.';
    }
    if ((version & 0xFFFF) != 0) text += static_cast<char>(static_cast<uint8_t>((version & 0xFF) + 0x60));
    return text;
}

std::string SimulatorName(uint16_t kind) {
    if (kind < std::size(kSimulatorNames)) return kSimulatorNames[kind];
    return "Unknown";
}

std::string ConnectedTitle(uint16_t kind, uint32_t version) {
    return std::string(msg::kStatusConnected) + SimulatorName(kind) + "  IPC " + VersionText(version);
}

std::string RecordLine(const SimSnapshot& s, const RecordPosition& position, const std::string& title,
                       char timeSeparator) {
    // Every field after the first gets a leading comma, so the line has no trailing separator.
    const std::string sep(1, timeSeparator);
    std::string line;
    bool first = true;
    auto field = [&line, &first](const std::string& text) {
        if (!first) line += ',';
        first = false;
        line += text;
    };
    // The first time field uses the zulu hour, while the later one uses the local hour; minutes
    // are not zero-padded, so 9 and 5 give "9:5".
    field(LeftChars(Int(s.zuluHour), 2) + sep + Int(s.minute));
    field(Int(TruncToInt(MagneticHeading(s.heading, s.variation))));
    field(Int(TruncToInt((static_cast<long double>(s.speed) / 256.0L) * 1.997L)));
    field(Int(TruncToInt(FixedPointValue(s.altitude) * 3.281L)));
    field(VisibilityText(s.visibility));
    // Pressure is in sixteenths, rounded half to even.
    field(Int(RoundHalfEven(static_cast<long double>(s.pressure) / 16.0L)));
    // Same angle scale as the variation: 0x4000 gives 90.
    field(Int(RoundHalfEven(static_cast<long double>(static_cast<uint32_t>(s.windDirection) * 360u) / 65536.0L)));
    field(Int(s.windSpeed));
    field(Int(TruncToInt(static_cast<long double>(s.temperature) / 256.0L)));  // signed: -5.3 C is -5
    field(Int(RoundHalfEven(FuelSum(s.fuel))));
    field(CloudText(s.clouds));
    field(position.latitudeText);
    field(position.longitudeText);
    field(Int(s.hour) + sep + Int(s.minute));
    field("0");
    field(Int(s.altitudeMetres));
    field(title);
    field(FormatGeneral(position.latitude));
    field(FormatGeneral(position.longitude));
    return line;
}

}  // namespace kestrova
