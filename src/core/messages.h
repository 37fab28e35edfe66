#pragma once

#include <string>
#include <string_view>

#include "core/translatable.h"

// The system's fixed message texts and captions. Nothing else spells them.
namespace kestrova::msg {

// Captions
inline constexpr std::string_view kCaptionError = KESTROVA_TRANSLATE_NOOP("Message", "Error");
inline constexpr std::string_view kCaptionWarning = KESTROVA_TRANSLATE_NOOP("Message", "Warning");
inline constexpr std::string_view kCaptionConfirm = KESTROVA_TRANSLATE_NOOP("Message", "Confirm");
inline constexpr std::string_view kCaptionInformation = KESTROVA_TRANSLATE_NOOP("Message", "Information");

// The screens' captions
inline constexpr std::string_view kCaptionSelectPlan = KESTROVA_TRANSLATE_NOOP("Message", "Select Plan");
inline constexpr std::string_view kCaptionConversionBlock = KESTROVA_TRANSLATE_NOOP("Message", "Conversion Block");
inline constexpr std::string_view kCaptionConnection = KESTROVA_TRANSLATE_NOOP("Message", "Connection");
inline constexpr std::string_view kCaptionDbFlights = KESTROVA_TRANSLATE_NOOP("Message", "DBFlights");
inline constexpr std::string_view kCaptionPilotInformations = KESTROVA_TRANSLATE_NOOP("Message", "Pilot Informations");

// The flight ID prompt of a stored log: caption, prompt and preset (also the
// ID when the prompt is cancelled)
inline constexpr std::string_view kCaptionInsertFlightId = KESTROVA_TRANSLATE_NOOP("Message", "Insert Flight ID");
inline constexpr std::string_view kPromptFlightId = KESTROVA_TRANSLATE_NOOP("Message", "ID");
inline constexpr std::string_view kPresetFlightId = "None";

// The system's own messages
inline constexpr std::string_view kNoFileLoaded = KESTROVA_TRANSLATE_NOOP("Message", "Oops no file loaded or unknown");
inline constexpr std::string_view kPointsNotEqual = KESTROVA_TRANSLATE_NOOP("Message", "Points recorded with FSimulator not equals FlightPlan points");
inline constexpr std::string_view kAttentionFuel = KESTROVA_TRANSLATE_NOOP("Message", "Attention with Fuel");
inline constexpr std::string_view kFsNotRunning = KESTROVA_TRANSLATE_NOOP("Message", "FS not Running");
inline constexpr std::string_view kBadFileFormat = KESTROVA_TRANSLATE_NOOP("Message", "Bad File Format. Check It!");
inline constexpr std::string_view kErrorSendingMail = KESTROVA_TRANSLATE_NOOP("Message", "Error sending mail");
inline constexpr std::string_view kNotImplemented = KESTROVA_TRANSLATE_NOOP("Message", "Not implemeted");
inline constexpr std::string_view kClosedDataset = KESTROVA_TRANSLATE_NOOP("Message", "ClientDataSet1: Cannot perform this operation on a closed dataset");

// The log editor's questions (captioned "Confirm")
inline constexpr std::string_view kSaveChanges = KESTROVA_TRANSLATE_NOOP("Message", "The log has been changed. Save the changes?");
inline constexpr std::string_view kClearRecentFiles = KESTROVA_TRANSLATE_NOOP("Message", "Clear recent files list?");

// Standard texts with one %s for the offending text or path
inline constexpr std::string_view kInvalidInteger = KESTROVA_TRANSLATE_NOOP("Message", "'%s' is not a valid integer value");
inline constexpr std::string_view kInvalidTime = KESTROVA_TRANSLATE_NOOP("Message", "'%s' is not a valid time");
inline constexpr std::string_view kCannotOpenFile = KESTROVA_TRANSLATE_NOOP("Message", "Cannot open file %s");
inline constexpr std::string_view kCannotCreateFile = KESTROVA_TRANSLATE_NOOP("Message", "Cannot create file %s");
inline constexpr std::string_view kUnableToWrite = KESTROVA_TRANSLATE_NOOP("Message", "Unable to write to %s");
inline constexpr std::string_view kInvalidFloat = KESTROVA_TRANSLATE_NOOP("Message", "'%s' is not a valid floating point value");
// A file another process keeps locked for longer than we wait.
inline constexpr std::string_view kFileBusy = KESTROVA_TRANSLATE_NOOP("Message", "File %s is busy: another program is using it, try again");
// A file beyond the size limit of every reader (64 MB).
inline constexpr std::string_view kFileTooLarge = KESTROVA_TRANSLATE_NOOP("Message", "File %s is too large: the limit is 64 MB");
// Line number (counted from 1) first, then the path.
inline constexpr std::string_view kLineMissing = KESTROVA_TRANSLATE_NOOP("Message", "Line %s is missing from %s");

// Flight recorder: the main window's status titles, the texts shown in the
// simulator, and the refusal of a second recorder
inline constexpr std::string_view kStatusConnected = KESTROVA_TRANSLATE_NOOP("Message", "Altamarinola Reporter 2002 -->Connected with ");
inline constexpr std::string_view kStatusFilePrepared = KESTROVA_TRANSLATE_NOOP("Message", "Altamarinola Reporter 2002 -->file prepared by thread");
inline constexpr std::string_view kStatusThreadError = KESTROVA_TRANSLATE_NOOP("Message", "Altamarinola Reporter 2002 -->error in thread FS2000");
inline constexpr std::string_view kSimWelcome = "Welcome on board by Altamarinola Airlines and Kestrova 2002";
inline constexpr std::string_view kSimWaypoint = "REGISTERED WAYPOINT #";
inline constexpr std::string_view kSimGoodbye = "END CONNECTION, GOODBYE";
inline constexpr std::string_view kRecorderRunning = KESTROVA_TRANSLATE_NOOP("Message", "A flight recorder is already running");

// Standard texts without an argument
inline constexpr std::string_view kDivisionByZero = KESTROVA_TRANSLATE_NOOP("Message", "Floating point division by zero");
inline constexpr std::string_view kInvalidFloatOp = KESTROVA_TRANSLATE_NOOP("Message", "Invalid floating point operation");

// Every text above that the desktop program shows, so that it can find the
// text a finished message was made from and show it translated. The preset
// flight ID is data and the simulator's texts are shown by the simulator:
// both stay English.
inline constexpr std::string_view kTranslatable[] = {
    kCaptionError,
    kCaptionWarning,
    kCaptionConfirm,
    kCaptionInformation,
    kCaptionSelectPlan,
    kCaptionConversionBlock,
    kCaptionConnection,
    kCaptionDbFlights,
    kCaptionPilotInformations,
    kCaptionInsertFlightId,
    kPromptFlightId,
    kNoFileLoaded,
    kPointsNotEqual,
    kAttentionFuel,
    kFsNotRunning,
    kBadFileFormat,
    kErrorSendingMail,
    kNotImplemented,
    kClosedDataset,
    kSaveChanges,
    kClearRecentFiles,
    kInvalidInteger,
    kInvalidTime,
    kCannotOpenFile,
    kCannotCreateFile,
    kUnableToWrite,
    kInvalidFloat,
    kFileBusy,
    kFileTooLarge,
    kLineMissing,
    kStatusConnected,
    kStatusFilePrepared,
    kStatusThreadError,
    kRecorderRunning,
    kDivisionByZero,
    kInvalidFloatOp,
};

// Replaces the first "%s" of a template with the argument.
inline std::string Format(std::string_view pattern, std::string_view arg) {
    const auto pos = pattern.find("%s");
    if (pos == std::string_view::npos) return std::string(pattern);
    std::string out;
    out.reserve(pattern.size() + arg.size());
    out.append(pattern.substr(0, pos)).append(arg).append(pattern.substr(pos + 2));
    return out;
}

}  // namespace kestrova::msg
