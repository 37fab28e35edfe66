/*
 * Performs one HTTP request to FlightGear with libcurl under the caller's limits. HttpExchange
 * builds the base URL, bracketing IPv6 literals. Run sets up an easy handle and drives it through
 * a multi handle, polling every 50 ms, so a stop request and the first-byte deadline are checked
 * while the transfer waits. Header and body callbacks count bytes into a Transfer and abort once a
 * limit is passed. After the loop the outcome becomes an HttpReply holding either a status and
 * body or a single error text, chosen in a fixed order of precedence.
 */
#include "fg_http.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace kestrova::fg {

namespace {

using Clock = std::chrono::steady_clock;

// This text marks a stop both as the reply's error and, compared afterwards, as its stopped flag.
constexpr const char* kStopped = "stopped";

// What the callbacks gather, and why they stopped a transfer.
struct Transfer {
    // Points to the caller's limits, which outlive the transfer.
    const HttpLimits* limits = nullptr;
    std::string body;
    size_t headerBytes = 0;
    // Set by any header or body byte; it ends the first-byte deadline.
    bool anyByte = false;
    // Set by a callback that aborted. It is reported ahead of curl's own result code.
    std::string overflow;
};

size_t OnHeader(char*, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    t->anyByte = true;
    t->headerBytes += n;
    // Header bytes of the answer add up across calls, and the limit applies to the total.
    if (t->headerBytes > t->limits->maxHeader) {
        t->overflow = "answer header larger than " + std::to_string(t->limits->maxHeader) + " bytes";
        return 0;  // anything but n ends the transfer
    }
    return n;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    t->anyByte = true;
    // Written so that nothing can underflow: the room left is maxBody minus the body size capped
    // at maxBody. Example: maxBody 1000, body 990, n 20 leaves room for 10, so the chunk is
    // refused.
    if (n > t->limits->maxBody - std::min(t->body.size(), t->limits->maxBody)) {
        t->overflow = "answer larger than " + std::to_string(t->limits->maxBody) + " bytes";
        return 0;  // anything but n ends the transfer
    }
    t->body.append(data, n);
    return n;
}

void GlobalInit() {
    static std::once_flag once;
    // call_once makes the global init run once, even when several threads start transfers.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_NOTHING); });
}

struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MultiDeleter {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};

HttpReply Run(const std::string& url, const std::string& method, const std::string& path,
              const std::string& body, const HttpLimits& limits, const StopRequested& stop) {
    GlobalInit();
    HttpReply reply;
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    // If either handle could not be made, the reply carries status 0 and this error; the
    // unique_ptrs free whichever handle exists.
    if (!easy || !multi) {
        reply.error = "cannot set up an HTTP transfer";
        return reply;
    }
    CURL* c = easy.get();
    Transfer transfer;
    transfer.limits = &limits;
    const std::string target = url + path;
    curl_easy_setopt(c, CURLOPT_URL, target.c_str());
    // Only plain http URLs are accepted.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http");
    // Straight to FlightGear: a proxy from the environment would carry the
    // pilot's values elsewhere, and a redirect could point anywhere.
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    // Keeps curl from using signals for its timeouts, which libcurl requires in multithreaded
    // programs.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Each exchange uses a fresh connection.
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect.count()));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.whole.count()));
    // Lets curl refuse early when the declared length is too large; OnBody still bounds a body
    // without a declared length.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBody));
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_slist* headers = nullptr;
    if (method == "POST") {
        headers = curl_slist_append(headers, "Content-Type: application/json");
        // An empty "Expect:" removes curl's 100-continue header, so the body is sent at once.
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    } else if (method != "GET") {
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);

    // The multi interface, so that a stop request and the first-byte bound are
    // looked at while the transfer waits, not only when it ends.
    curl_multi_add_handle(multi.get(), c);
    const auto start = Clock::now();
    CURLcode result = CURLE_OK;
    std::string abandoned;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            abandoned = "HTTP transfer failed";
            break;
        }
        // Once nothing runs, the transfer's result comes from its done message. Without one,
        // result stays CURLE_OK and the status check below decides.
        if (running == 0) {
            int left = 0;
            if (CURLMsg* m = curl_multi_info_read(multi.get(), &left); m != nullptr && m->msg == CURLMSG_DONE)
                result = m->data.result;
            break;
        }
        if (stop && stop()) {
            abandoned = kStopped;
            break;
        }
        // This deadline applies only until the first byte; the whole-transfer timeout is curl's
        // own.
        if (!transfer.anyByte && Clock::now() - start >= limits.firstByte) {
            abandoned = "no answer within " + std::to_string(limits.firstByte.count()) + " ms";
            break;
        }
        // Waits at most 50 ms for activity, so stop and deadline checks happen at least that
        // often.
        curl_multi_poll(multi.get(), nullptr, 0, 50, nullptr);
    }
    long status = 0;
    // The status is read while the handle is still attached.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(multi.get(), c);
    curl_slist_free_all(headers);
    // Precedence: abandoned by the loop, then callback overflow, then curl's result, then a status
    // outside 100–999; only a full success fills status and body.
    if (!abandoned.empty()) {
        reply.error = abandoned;
        reply.stopped = abandoned == kStopped;
    } else if (!transfer.overflow.empty()) {
        reply.error = transfer.overflow;
    } else if (result == CURLE_FILESIZE_EXCEEDED) {
        reply.error = "answer larger than " + std::to_string(limits.maxBody) + " bytes";
    } else if (result == CURLE_OPERATION_TIMEDOUT && transfer.anyByte) {
        reply.error = "answer not complete within " + std::to_string(limits.whole.count()) + " ms";
    } else if (result != CURLE_OK) {
        reply.error = curl_easy_strerror(result);
    } else if (status < 100 || status > 999) {
        reply.error = "not an HTTP answer";
    } else {
        reply.status = static_cast<int>(status);
        reply.body = std::move(transfer.body);
    }
    return reply;
}

}  // namespace

HttpReply HttpExchange(const std::string& address, int port, const std::string& method, const std::string& path,
                       const std::string& body, const HttpLimits& limits, const StopRequested& stop) {
    const bool v6 = address.find(':') != std::string::npos;
    const std::string url = "http://" + (v6 ? "[" + address + "]" : address) + ":" + std::to_string(port);
    return Run(url, method, path, body, limits, stop);
}

}  // namespace kestrova::fg
