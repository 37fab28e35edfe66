/*
 * Turns a JSON answer from FlightGear's property server into a flat map of relative paths to text,
 * and then turns that map into poll values, key counters and the body of a message write.
 * ParsePropertyTree caps depth and value count through nlohmann's parse callback. ReadNode then
 * walks the node tree recursively, building paths such as tank[1]/level-gal_us.
 * StateFromProperties and KeyCountsFromProperties read only that map, through NumberOf and TextOf,
 * so absent entries become 0 or empty text rather than errors.
 */
#include "fg_props.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <nlohmann/json.hpp>

namespace kestrova::fg {

namespace {

using Json = nlohmann::json;

// FlightGear nests a node's children one array deep: two JSON levels a
// property level. The add-on's tree is four property levels deep, and no
// read of ours goes past a dozen.
constexpr int kMaxJsonDepth = 48;
// Values in one answer; the add-on's tree has well under a hundred.
constexpr size_t kMaxJsonValues = 50000;
// A node's index; FlightGear's own lists stay far below.
constexpr int64_t kMaxIndex = 100000;

// A type of its own, thrown from the parse callback, so ParsePropertyTree can tell a size cap
// apart from nlohmann's parse errors and report its own words.
struct TooLarge {
    std::string what;
};

// Strings lose their quotes; any other JSON value comes back as JSON text, so 3.5 gives "3.5" and
// true gives "true".
std::string ScalarText(const Json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// Adds one entry for each node that carries a value. Depth 0 is the node that was requested, and
// neither its name nor its value is stored.
bool ReadNode(const Json& node, const std::string& prefix, int depth, PropertyMap& out, std::string& error) {
    if (!node.is_object()) {
        error = "a property node must be an object";
        return false;
    }
    std::string name;
    int64_t index = 0;
    const Json* value = nullptr;
    const Json* children = nullptr;
    // Keys may come in any order, so all are collected before the path is built; keys other than
    // these four are ignored.
    for (const auto& [key, item] : node.items()) {
        if (key == "name") {
            name = ScalarText(item);
        } else if (key == "index") {
            // Checked before use, so a negative or huge index never reaches the path text; a node
            // without an index keeps 0.
            if (!item.is_number_integer() || item.get<int64_t>() < 0 || item.get<int64_t>() > kMaxIndex) {
                error = "a node index must be a whole number from 0 to " + std::to_string(kMaxIndex);
                return false;
            }
            index = item.get<int64_t>();
        } else if (key == "value") {
            value = &item;
        } else if (key == "children") {
            if (!item.is_array()) {
                error = "children must be an array";
                return false;
            }
            children = &item;
        }
    }
    // The top node's own name is the path read; children are relative to it.
    std::string path = prefix;
    if (depth > 0) {
        if (!path.empty()) path += '/';
        path += name;
        // Index 0 is left out, as in FlightGear's paths: tank with index 1 becomes tank[1], and
        // with index 0 it stays plain tank.
        if (index > 0) path += '[' + std::to_string(index) + ']';
        // A node with both a value and children keeps its value and still has its children read. A
        // later node on the same path overwrites the earlier entry.
        if (value != nullptr) out[path] = ScalarText(*value);
    }
    // The first failing child ends the whole read. Entries already written stay in out, but
    // ParsePropertyTree then discards the map.
    if (children != nullptr)
        for (const Json& child : *children)
            if (!ReadNode(child, path, depth + 1, out, error)) return false;
    return true;
}

std::string TextOf(const PropertyMap& props, const std::string& path) {
    const auto it = props.find(path);
    return it == props.end() ? std::string() : it->second;
}

// Index 0 gives the bare name, as ReadNode stores it, so lookups such as tank, tank[1] and tank[2]
// match the map's keys.
std::string Indexed(const std::string& name, int index) {
    return index == 0 ? name : name + '[' + std::to_string(index) + ']';
}

}  // namespace

std::optional<PropertyMap> ParsePropertyTree(std::string_view json, std::string& error) {
    // Bounded while parsing, before a tree of the answer is built.
    size_t values = 0;
    // Called for every parse event with the current nesting depth. Scalars and container starts
    // count toward the value cap, and returning true keeps every element.
    const auto bound = [&values](int depth, Json::parse_event_t event, Json&) {
        if (depth > kMaxJsonDepth) throw TooLarge {"nesting deeper than " + std::to_string(kMaxJsonDepth)};
        if ((event == Json::parse_event_t::value || event == Json::parse_event_t::object_start ||
             event == Json::parse_event_t::array_start) &&
            ++values > kMaxJsonValues)
            throw TooLarge {"more than " + std::to_string(kMaxJsonValues) + " values"};
        return true;
    };
    Json tree;
    try {
        tree = Json::parse(json.begin(), json.end(), bound);
    } catch (const TooLarge& e) {
        error = e.what;
        return std::nullopt;
    } catch (const Json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 1, ...": the words after the tag.
        const std::string_view what = e.what();
        const size_t tagEnd = what.find("] ");
        error = std::string(tagEnd == std::string_view::npos ? what : what.substr(tagEnd + 2));
        return std::nullopt;
    }
    PropertyMap map;
    // Text that parses as JSON but is not a property node fails here, with ReadNode's message.
    if (!ReadNode(tree, "", 0, map, error)) return std::nullopt;
    return map;
}

double NumberOf(const PropertyMap& props, const std::string& path) {
    const std::string text = TextOf(props, path);
    // "true" reads as 1, so boolean properties work as numbers; "false" fails from_chars and reads
    // 0.
    if (text == "true") return 1;
    double value = 0;
    const char* begin = text.data();
    // Skips a leading plus, which from_chars does not accept. "nan" and "inf" parse but are not
    // finite, so they give 0. Text after a number is not checked, so "12abc" reads 12.
    if (!text.empty() && text[0] == '+') ++begin;
    const auto r = std::from_chars(begin, text.data() + text.size(), value);
    return r.ec == std::errc() && std::isfinite(value) ? value : 0;
}

FgState StateFromProperties(const PropertyMap& p) {
    FgState s;
    const auto num = [&p](const char* name) { return NumberOf(p, std::string("sim/") + name); };
    // Clock fields are small whole numbers; anything else must not overflow the cast.
    const auto clock = [&num](const char* name) { return static_cast<int>(std::clamp(num(name), 0.0, 60.0)); };
    s.utcHour = clock("utc-hour");
    s.utcMinute = clock("utc-minute");
    s.utcSecond = clock("utc-second");
    s.localOffsetSeconds = num("local-offset-s");
    s.latitudeDeg = num("latitude-deg");
    s.longitudeDeg = num("longitude-deg");
    s.altitudeFt = num("altitude-ft");
    s.trueAirspeedKt = num("true-airspeed-kt");
    s.headingDeg = num("heading-deg");
    s.magneticVariationDeg = num("magnetic-variation-deg");
    s.visibilityM = num("visibility-m");
    s.qnhInHg = num("qnh-inhg");
    s.windFromDeg = num("wind-from-heading-deg");
    s.windSpeedKt = num("wind-speed-kt");
    s.temperatureDegC = num("temperature-degc");
    // Tanks are taken from index 0 up to the first missing capacity, so a gap ends the list: tank,
    // tank[1] and tank[3] give two tanks. A missing level reads 0.
    for (int i = 0;; ++i) {
        const std::string tank = "sim/" + Indexed("tank", i) + "/";
        if (p.find(tank + "capacity-gal_us") == p.end()) break;
        s.tanks.push_back({NumberOf(p, tank + "level-gal_us"), NumberOf(p, tank + "capacity-gal_us")});
    }
    // Clouds likewise stop at the first missing coverage, and the text is kept as it is for
    // CloudRaw to match.
    for (int i = 0;; ++i) {
        const auto it = p.find("sim/" + Indexed("cloud", i) + "/coverage");
        if (it == p.end()) break;
        s.cloudCoverages.push_back(it->second);
    }
    s.title = TextOf(p, "sim/title");
    s.version = TextOf(p, "sim/version");
    return s;
}

KeyCounts KeyCountsFromProperties(const PropertyMap& p) {
    const auto count = [&p](const char* path) {
        const double n = NumberOf(p, path);
        // Checked as a double before the cast to long, so 2.5, -1 or 1e12 give kNoCount rather
        // than a truncated or overflowing count.
        return n >= 0 && n <= static_cast<double>(kMaxKeyCount) && n == std::floor(n) ? static_cast<long>(n) : kNoCount;
    };
    return {count("keys/waypoint"), count("keys/end")};
}

std::string MessageRequestBody(const std::string& text, int seconds) {
    std::string escaped;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            escaped += '\\';
            escaped += ch;
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            escaped += buf;
        } else if (c >= 0x80) {
            escaped += static_cast<char>(0xC0 | c >> 6);
            escaped += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            escaped += ch;
        }
    }
    // seconds goes out as a bare JSON number, and the text as a quoted JSON string.
    return "{\"children\":[{\"name\":\"seconds\",\"value\":" + std::to_string(seconds) +
           "},{\"name\":\"text\",\"value\":\"" + escaped + "\"}]}";
}

}  // namespace kestrova::fg
