// The bridge's walk of FlightGear's answer: the HTTP answer as it comes over
// the wire (libcurl's reading with our bounds), the property tree read from
// its body, and the offsets and key counts made of it. An input whose first
// byte is even is a body behind a plain header, so that the tree is reached
// often; an odd one is the whole answer.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fg_bridge.h"
#include "fg_http.h"
#include "fg_offsets.h"
#include "fg_props.h"
#include "fuzz_support.h"
#include "simlink/recorder.h"

using namespace kestrova;

namespace {

// A server on 127.0.0.1 that answers each request with the current input and
// closes its side.
class CannedServer {
public:
    CannedServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 4) != 0 ||
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
            std::abort();
        port_ = ntohs(addr.sin_port);
        std::thread([this] { Serve(); }).detach();
    }
    int Port() const { return port_; }
    void Set(std::string_view answer) {
        std::lock_guard lock(mutex_);
        answer_.assign(answer);
    }

private:
    void Serve() {
        for (;;) {
            const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            std::string request;
            char buf[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                pollfd p {fd, POLLIN, 0};
                if (::poll(&p, 1, 1000) <= 0) break;
                const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<size_t>(n));
            }
            std::string answer;
            {
                std::lock_guard lock(mutex_);
                answer = answer_;
            }
            size_t sent = 0;
            while (sent < answer.size()) {
                const ssize_t n = ::send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            ::shutdown(fd, SHUT_WR);
            // Until the client is done with it.
            for (;;) {
                pollfd p {fd, POLLIN, 0};
                if (::poll(&p, 1, 1000) <= 0 || ::recv(fd, buf, sizeof buf, 0) <= 0) break;
            }
            ::close(fd);
        }
    }

    int listen_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::string answer_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CannedServer server;
    if (size == 0) return 0;
    const std::string_view input = fuzz::AsText(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        server.Set("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(input.size()) + "\r\n\r\n" +
                   std::string(input));
    } else {
        server.Set(input);
    }
    fg::HttpLimits limits;
    limits.firstByte = limits.whole = std::chrono::seconds(5);
    const fg::HttpReply reply = fg::HttpExchange("127.0.0.1", server.Port(), "GET", fg::kReadPath, "", limits);
    if (reply.body.size() > limits.maxBody) std::abort();
    if (reply.status != 200) return 0;

    std::string error;
    const auto props = fg::ParsePropertyTree(reply.body, error);
    if (!props) return 0;
    std::vector<uint8_t> space(kBlockSize);
    fg::FillOffsets(fg::StateFromProperties(*props), [&](uint32_t offset, const void* bytes, size_t n) {
        // Every value lies within the simulator's offset space.
        if (offset > space.size() || n > space.size() - offset) std::abort();
        std::memcpy(space.data() + offset, bytes, n);
    });
    const fg::KeyCounts counts = fg::KeyCountsFromProperties(*props);
    fg::KeyRelay relay(kFsInfo.waypointKeyOffset);
    for (const long count : {counts.waypoint, counts.end, counts.waypoint})
        if (relay.Count(count) && relay.Pending() > fg::KeyRelay::kMaxPending) std::abort();
    (void)fg::NumberOf(*props, "ready");
    return 0;
}
