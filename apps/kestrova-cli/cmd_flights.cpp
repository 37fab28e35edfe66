/*
 * Runs the "flights" subcommands on the flights table of the working directory. Run sends "list"
 * and "export --csv" to their own functions and handles the single-record commands (show, export,
 * set-type, delete) itself. Every path opens the table through OpenTable, which blocks until the
 * whole file has been checked. Single-record commands check their arguments and parse the rowid
 * before the table is opened, so malformed input never opens the file. The record is then read and
 * made current with MoveTo before it is shown, exported, retyped or deleted.
 */
#include <charconv>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli.h"
#include "core/error.h"
#include "core/messages.h"
#include "flights/flights_csv.h"
#include "flights/flights_table.h"
#include "platform/platform.h"

namespace kestrova::cli {

namespace {

constexpr const char* kUsage =
    "flights list [--type B|T|N|I] [--order id|description] [--find TEXT] | flights show ROWID | "
    "flights export ROWID | flights export --csv [FILE] | flights set-type ROWID B|T|N|I|- | flights delete ROWID";

int Usage() {
    std::cerr << "usage: kestrova-cli " << kUsage << "\n";
    return 2;
}

// Only the four type letters pass; the "-" that clears a type is accepted separately, by set-type
// in Run.
bool IsTypeLetter(const std::string& text) { return text == "B" || text == "T" || text == "N" || text == "I"; }

// Accepts only a whole decimal number with an optional leading minus: "12" gives 12, while "", "
// 12", "+12" and "12a" throw an Error with the invalid-integer message.
int64_t ParseRowid(const std::string& text) {
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The parse must consume the whole text, so a valid prefix followed by other characters still
    // fails. A value beyond the int64_t range fails through ec.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw Error(msg::Format(msg::kInvalidInteger, text));
    return value;
}

// The table of the working directory; a table that could not be opened is
// reported as the application reports it at start-up, and the command then
// fails as every operation on a closed table does.
FlightsTable OpenTable(const Globals& globals) {
    FlightsTable table = FlightsTable::Open(globals.workingDirectory);
    // A command is short: it waits for the check of the whole file at once.
    if (!table.WaitForCheck()) {
        std::cerr << table.OpenError() << "\n";
        table.CheckOpen();
    }
    return table;
}

// An empty type prints as "-", the same mark set-type takes to clear it.
std::string TypeText(const std::string& type) { return type.empty() ? "-" : type; }

template <class Row>  // FlightRow or FlightRecord
void PrintLine(const Row& r) {
    // One tab-separated line: rowid, ID, type, description.
    std::cout << r.rowid << '\t' << r.id << '\t' << TypeText(r.type) << '\t' << r.description << '\n';
}

int NoSuchFlight(int64_t rowid) { return Fail("no flight with rowid " + std::to_string(rowid)); }

int List(const std::vector<std::string>& args, const Globals& globals) {
    std::optional<std::string> type;
    std::optional<std::string> find;
    FlightsOrder order = FlightsOrder::Id;
    // Options come in flag/value pairs after args[0] ("list"). A flag with no value, an unknown
    // flag, or a --type or --order value outside its set gives usage. A repeated flag keeps its
    // last value.
    for (size_t i = 1; i < args.size(); ++i) {
        if (i + 1 >= args.size()) return Usage();
        const std::string& value = args[i + 1];
        if (args[i] == "--type" && IsTypeLetter(value)) {
            type = value;
        } else if (args[i] == "--order" && (value == "id" || value == "description")) {
            order = value == "id" ? FlightsOrder::Id : FlightsOrder::Description;
        } else if (args[i] == "--find") {
            find = value;
        } else {
            return Usage();
        }
        // Steps over the value just consumed, so the loop lands on the next flag.
        ++i;
    }
    FlightsTable table = OpenTable(globals);
    // Order and type filter are set before both the quick find and the full listing.
    table.SetOrder(order);
    if (type) table.SetTypeFilter(*type);
    if (find) {
        // The record the quick find lands on, as the browser would show it.
        if (table.FindNearest(*find)) PrintLine(*table.Current());
        return 0;
    }
    for (const FlightRow& r : table.VisibleRecords()) PrintLine(r);
    return 0;
}

// Every record, ordered by ID, as CSV to the file or to standard output.
int ExportCsv(const std::vector<std::string>& args, const Globals& globals) {
    // Accepts "export", "--csv" and at most one file name.
    if (args.size() > 3) return Usage();
    FlightsTable table = OpenTable(globals);
    const std::vector<FlightRecord> records = table.VisibleRecordsWithPlans();
    // No file name, or "-", means standard output.
    if (args.size() == 3 && args[2] != "-") {
        const std::string& file = args[2];
        // A name starting with '/' is used as given; any other is resolved against the working
        // directory.
        WriteFlightsCsv(file.front() == '/' ? file : platform::JoinPath(globals.workingDirectory, file), records,
                        OwnedFiles(table.Path(), globals.workingDirectory, globals.settingsPath));
        return 0;
    }
    std::cout << FlightsCsv(records);
    std::cout.flush();
    // Reports 1 when the stream failed during the write; main still checks standard output
    // afterwards.
    return std::cout ? 0 : 1;
}

int Run(const std::vector<std::string>& args, const Globals& globals) {
    if (args.empty()) return Usage();
    const std::string& command = args[0];
    if (command == "list") return List(args, globals);
    // "export --csv" is matched before the single-record export, so "--csv" is never parsed as a
    // rowid.
    if (command == "export" && args.size() >= 2 && args[1] == "--csv") return ExportCsv(args, globals);

    const bool withType = command == "set-type";
    if (command != "show" && command != "export" && command != "delete" && !withType) return Usage();
    // set-type takes ROWID and TYPE; show, export and delete take ROWID alone.
    if (args.size() != (withType ? 3u : 2u)) return Usage();
    if (withType && args[2] != "-" && !IsTypeLetter(args[2])) return Usage();
    const int64_t rowid = ParseRowid(args[1]);

    FlightsTable table = OpenTable(globals);
    const std::optional<FlightRecord> record = table.ReadRecord(rowid);
    // Both steps must succeed. MoveTo makes the record current, which the later export,
    // SetField/Post and Delete act on.
    if (!record || !table.MoveTo(rowid)) return NoSuchFlight(rowid);

    if (command == "show") {
        std::cout << "ROWID: " << record->rowid << "\nID: " << record->id << "\nDESCRIZIONE: " << record->description
                  << "\nTIPO: " << record->type << "\nPIANO_DI_VOLO:\n"
                  << record->plan;
        // Ends the output with a newline when the plan lacks one. An empty plan needs none,
        // because its header line is already ended.
        if (!record->plan.empty() && record->plan.back() != '\n') std::cout << '\n';
    } else if (command == "export") {
        SaveToReportLog(table, globals.workingDirectory, record->plan);
    } else if (withType) {
        // "-" stores an empty type, clearing it; Post writes the change.
        table.SetField(FlightField::Type, args[2] == "-" ? std::string() : args[2]);
        table.Post();
    } else {
        table.Delete();
    }
    return 0;  // main checks that the output reached its destination
}

// Registers the command during static initialisation, into the map main looks commands up in.
const Registrar reg("flights", kUsage, &Run);

}  // namespace

}  // namespace kestrova::cli
