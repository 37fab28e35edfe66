#include <iostream>

#include "cli.h"
#include "core/names.h"
#include "platform/platform.h"
#include "review/log_update.h"

namespace kestrova::cli {

namespace {

// update [LOGFILE]: merges ./FS98.log into the log (./Report.log by default)
// and saves it with its backup. A failure before the table is rewritten
// leaves the log and its backup alone; a fuel failure still saves the rest.
int Run(const std::vector<std::string>& args, const Globals& globals) {
    if (args.size() > 1) {
        std::cerr << "usage: kestrova-cli update [LOGFILE]\n";
        return 2;
    }
    const std::string logPath =
        args.empty() ? platform::FindFileNoCase(globals.workingDirectory, names::kReportLog) : args[0];
    const std::vector<std::string> messages =
        review::UpdateLogFile(logPath, globals.workingDirectory, platform::CurrentLocaleFormats());
    for (const std::string& message : messages) std::cerr << message << "\n";
    return messages.empty() ? 0 : 1;
}

const Registrar reg("update", "update [LOGFILE]   merge ./FS98.log into LOGFILE (./Report.log), keeping a .BAK", &Run);

}  // namespace

}  // namespace kestrova::cli
