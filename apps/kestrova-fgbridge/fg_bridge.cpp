/*
 * Carries FlightGear's state into the simulator link one round at a time. Step fetches the add-on
 * properties over HTTP, writes them into the offset space, starts serving on the first ready
 * answer, relays counted key presses through the waypoint and end KeyRelays, and posts queued
 * recorder texts back. Texts arrive through the server's message callback and are queued under
 * mutex_; PassMessages drains the queue from the caller of Step. Failures go through Lost, which
 * logs each new problem once and closes the link after lossTimeout_ of continuous failure. Closing
 * resets the relays and drops queued texts.
 */
#include "fg_bridge.h"

#include <algorithm>
#include <tuple>

#include "fg_offsets.h"
#include "simlink/recorder.h"

namespace kestrova::fg {

// Example: with last_ 3, a count of 5 is counted and adds 2 pending. A count of 2 (went down), or
// 12 (a jump of 9 > 5), is rejected but still becomes the new base. On the first read, known_ is
// false, so the result is true and nothing is added.
bool KeyRelay::Count(long count) {
    if (count == kNoCount) {
        known_ = false;
        return false;
    }
    const bool counted = !known_ || (count >= last_ && count - last_ <= kMaxPressesPerRead);
    // Pending presses are capped: 4 pending plus 3 new gives 5, not 7.
    if (known_ && counted) pending_ = std::min(pending_ + (count - last_), kMaxPending);
    known_ = true;
    last_ = count;
    return counted;
}

KeyRelay::Outcome KeyRelay::Press(SimServer& server) {
    if (pending_ == 0) return Outcome::Nothing;
    // Armed: a recorder is linked and has written its key word into the slot.
    if (server.OpenLinks() == 0 || (server.Get<uint32_t>(slot_) & 0x00FFFFFF) == 0) {
        pending_ = 0;
        return Outcome::Dropped;
    }
    // A nonzero top byte means the recorder has not handled the previous press; the pending press
    // waits for a later round.
    if (server.Get<uint8_t>(slot_ + 3) != 0) return Outcome::Nothing;  // the last press is not handled yet
    server.PressKey(slot_);
    --pending_;
    return Outcome::Pressed;
}

FgBridge::FgBridge(SimServer& server, Exchange exchange, std::ostream& log, std::chrono::milliseconds lossTimeout)
    : server_(server),
      exchange_(std::move(exchange)),
      log_(log),
      lossTimeout_(lossTimeout),
      waypoint_(kFsInfo.waypointKeyOffset),
      end_(kFsInfo.endKeyOffset) {
    // The callback may run outside the thread that calls Step, hence the lock around the queue.
    server_.OnMessage([this](const std::string& text) {
        std::lock_guard lock(mutex_);
        messages_.push_back(text);
    });
}

FgBridge::~FgBridge() {
    Close();
    server_.OnMessage(nullptr);
}

void FgBridge::Close() {
    // Only stopping the server and the log line depend on serving_. The resets below always run,
    // so relays and queued texts are cleared in either case.
    if (serving_) {
        server_.Stop();
        log_ << "kestrova-fgbridge: simulator link closed" << std::endl;
    }
    serving_ = false;
    failing_ = false;
    waypoint_.Reset();
    end_.Reset();
    std::lock_guard lock(mutex_);
    messages_.clear();
}

void FgBridge::Finish() {
    // FlightGear silent: the texts could not be shown, and each try would wait.
    if (serving_ && !failing_) PassMessages();
    Close();
}

void FgBridge::Lost(const std::string& why, std::chrono::steady_clock::time_point now) {
    // A problem is logged only when it differs from the previous one, so a steady failure writes
    // one line.
    if (why != lastProblem_) log_ << "kestrova-fgbridge: " << why << std::endl;
    lastProblem_ = why;
    // While not serving there is no link to close; the problem is only logged.
    if (!serving_) return;
    if (!failing_) {
        failing_ = true;
        failingSince_ = now;
    } else if (now - failingSince_ >= lossTimeout_) {
        Close();
    }
}

FgBridge::Round FgBridge::Step(std::chrono::steady_clock::time_point now) {
    const HttpReply reply = exchange_("GET", kReadPath, "");
    // The program is ending: nothing was learnt about FlightGear.
    if (reply.stopped) return Round::NoAnswer;
    if (reply.refused) {
        Lost(reply.error, now);
        return Round::Refused;
    }
    if (reply.status == 404) {
        Lost("FlightGear answers, but without the Kestrova add-on: start fgfs with --addon=DIR", now);
        return Round::NoAddon;
    }
    if (reply.status != 200) {
        Lost(reply.status == 0 ? "no answer from FlightGear (" + reply.error + ")"
                               : "FlightGear answers with HTTP status " + std::to_string(reply.status),
             now);
        return Round::NoAnswer;
    }
    std::string error;
    const std::optional<PropertyMap> props = ParsePropertyTree(reply.body, error);
    if (!props) {
        Lost("unreadable answer from FlightGear: " + error, now);
        return Round::NoAnswer;
    }
    // Any parsable answer ends a failure period, even one that reports the aircraft is not ready.
    failing_ = false;
    // While not ready, no values are written and the link is not started. If it is already
    // serving, it stays up.
    if (NumberOf(*props, "ready") != 1) {
        if (lastProblem_ != "not ready") log_ << "kestrova-fgbridge: FlightGear answers, waiting for the aircraft" << std::endl;
        lastProblem_ = "not ready";
        return Round::NotReady;
    }
    // Values are written before the link is first started, so the offsets already hold this
    // round's values when serving begins.
    FillOffsets(StateFromProperties(*props), [this](uint32_t offset, const void* data, size_t size) {
        server_.Write(offset, data, size);
    });
    if (!serving_) {
        const std::string startError = server_.Start();
        // A start failure is handled like a lost answer and counts toward the timeout.
        if (!startError.empty()) {
            Lost("cannot serve the simulator link: " + startError, now);
            return Round::NoAnswer;
        }
        serving_ = true;
        log_ << "kestrova-fgbridge: FlightGear answers, serving the simulator link" << std::endl;
    }
    lastProblem_.clear();

    const KeyCounts counts = KeyCountsFromProperties(*props);
    for (auto [relay, name, count] :
         {std::tuple {&waypoint_, "waypoint", counts.waypoint}, std::tuple {&end_, "end", counts.end}}) {
        const long last = relay->Last();
        // Last is read before Count replaces it. A rejected count is logged only when a base
        // existed, so the very first unreadable count is silent.
        if (!relay->Count(count) && last != kNoCount) {
            log_ << "kestrova-fgbridge: " << name << " key count ";
            if (count == kNoCount) log_ << "unreadable";
            else log_ << "went from " << last << " to " << count;
            log_ << ": taken for no press" << std::endl;
        }
    }
    // Presses run after both counts are taken; each relay presses at most once per round.
    for (auto [relay, name] : {std::pair {&waypoint_, "waypoint"}, std::pair {&end_, "end"}}) {
        switch (relay->Press(server_)) {
            case KeyRelay::Outcome::Pressed: log_ << "kestrova-fgbridge: " << name << " key" << std::endl; break;
            case KeyRelay::Outcome::Dropped:
                log_ << "kestrova-fgbridge: " << name << " key ignored: no recorder connected" << std::endl;
                break;
            case KeyRelay::Outcome::Nothing: break;
        }
    }
    PassMessages();
    return Round::Served;
}

void FgBridge::PassMessages() {
    for (;;) {
        std::string text;
        {
            std::lock_guard lock(mutex_);
            if (messages_.empty()) return;
            text = std::move(messages_.front());
            messages_.pop_front();
        }
        // The display time is read from the message-control offset for each text, so a change by
        // the recorder applies to the next text.
        const int seconds = server_.Get<uint16_t>(kMessageControlOffset);
        const HttpReply reply = exchange_("POST", kMessagePath, MessageRequestBody(text, seconds));
        // A failed POST is only logged as "(not shown)"; the text has already left the queue and
        // is not retried.
        log_ << "kestrova-fgbridge: message: " << text << (reply.status == 200 ? "" : " (not shown)") << std::endl;
    }
}

}  // namespace kestrova::fg
