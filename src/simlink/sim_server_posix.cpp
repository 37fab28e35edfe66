/*
 * Serves the simulator's end of the POSIX link over a Unix socket. Start chooses the socket path,
 * removes a stale socket, binds it, makes a wake pipe and an instance number, and only then
 * launches Serve on its own thread. Serve polls the wake pipe, the listener and every client, and
 * passes each readable client to HandleFrame. HandleFrame reads one frame and answers it: a hello
 * gets the instance number, and a request has its shared-memory block mapped and gets the word
 * Process returns. clients_ is touched only by the Serve thread, and by Stop after it has joined
 * that thread.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>

#include "simlink/wire_words.h"
#include "simlink/ipc_client.h"
#include "simlink/posix_wire.h"
#include "simlink/recorder.h"
#include "simlink/sim_server.h"

namespace kestrova {

namespace {

using wire::GetWord;
using wire::PutWord;

// Loops until all bytes have arrived, retrying on EINTR; a closed peer, an error, or the
// two-second receive timeout set on accept all give false.
bool ReadFull(int fd, uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::recv(fd, data, size, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE; on failure the word is
// dropped without a report.
void SendWord(int fd, uint32_t value) {
    uint8_t buf[4];
    PutWord(buf, value);
    size_t done = 0;
    while (done < sizeof buf) {
        const ssize_t n = ::send(fd, buf + done, sizeof buf - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// Accepts only names made of "/", the message name and ":", followed by at least one more
// character, with no "/" after the leading one.
bool ValidBlockName(const std::string& name) {
    const std::string prefix = posixwire::SharedMemoryName(kIpcMessageName) + ":";
    return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
           name.find('/', 1) == std::string::npos;
}

}  // namespace

// State for one connection; the mapped block is kept across frames for as long as the client keeps
// naming the same block.
struct SimServer::Client : LinkKeys {
    int fd = -1;
    bool link = false;  // has sent a request (a ping-only connection is no link)
    std::string blockName;
    uint8_t* block = nullptr;
    size_t blockSize = 0;

    // Clearing blockName makes the next request map the block again.
    void Unmap() {
        if (block != nullptr) ::munmap(block, blockSize);
        block = nullptr;
        blockSize = 0;
        blockName.clear();
    }
};

// Returns an empty string on success, or when the server is already running, and an error text
// otherwise.
std::string SimServer::Start() {
    if (thread_.joinable()) return {};
    std::string problem;
    socketPath_ = posixwire::WindowSocketPath(windowClass_, problem);
    if (socketPath_.empty()) return "no folder for the simulator socket: " + problem;
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    // sun_path also needs room for the terminating NUL, hence >=.
    if (socketPath_.size() >= sizeof addr.sun_path) return "socket path too long: " + socketPath_;
    std::memcpy(addr.sun_path, socketPath_.c_str(), socketPath_.size() + 1);

    // A socket file nobody answers on is left from a simulator that died.
    if (const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0); probe >= 0) {
        // A connect succeeds only when a live server is listening on the path.
        const bool live = ::connect(probe, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
        ::close(probe);
        if (live) return "another simulator is already serving " + socketPath_;
    }
    ::unlink(socketPath_.c_str());

    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) return "cannot create a socket";
    if (::bind(listenFd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 16) != 0) {
        const std::string error = "cannot listen on " + socketPath_ + ": " + std::strerror(errno);
        ::close(listenFd_);
        listenFd_ = -1;
        return error;
    }
    // The read end is polled by Serve and WaitWake, and Stop writes to the other end.
    if (::pipe2(wakePipe_, O_CLOEXEC) != 0) {
        ::close(listenFd_);
        listenFd_ = -1;
        ::unlink(socketPath_.c_str());
        return "cannot create a pipe";
    }
    // A new number for every start, never 0.
    std::random_device random;
    // A refused request is answered with 0, so a hello answer of 0 would look like a refusal.
    do {
        instance_ = random() ^ static_cast<uint32_t>(::getpid()) ^
                    static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    } while (instance_ == 0);
    // Started last, so every descriptor the thread uses already exists.
    thread_ = std::thread(&SimServer::Serve, this);
    return {};
}

// The single wake byte ends Serve; clients are freed only after the join so the two threads never
// share clients_.
void SimServer::Stop() {
    if (!thread_.joinable()) return;
    const char wake = 'x';
    [[maybe_unused]] const ssize_t n = ::write(wakePipe_[1], &wake, 1);
    thread_.join();
    for (Client* c : clients_) {
        c->Unmap();
        ::close(c->fd);
        delete c;
    }
    clients_.clear();
    ::close(listenFd_);
    listenFd_ = -1;
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
    wakePipe_[0] = wakePipe_[1] = -1;
    ::unlink(socketPath_.c_str());
    // Resets the link count under the mutex and wakes every thread waiting on changed_.
    std::lock_guard lock(mutex_);
    openLinks_ = 0;
    changed_.notify_all();
}

// True when either descriptor becomes readable or hangs up before the delay runs out; a timeout or
// a poll error gives false, and the reply is then sent.
bool SimServer::WaitWake(std::chrono::milliseconds delay, int clientFd) {
    // Ends early when the server stops or the client gives up on the answer.
    pollfd p[2] = {{wakePipe_[0], POLLIN, 0}, {clientFd, POLLIN, 0}};
    return ::poll(p, 2, static_cast<int>(delay.count())) > 0;
}

// The pollfd list is rebuilt on every pass; index i >= 2 matches clients_[i - 2] because clients
// accepted during this pass go to the end, beyond the range polled.
void SimServer::Serve() {
    for (;;) {
        std::vector<pollfd> fds;
        fds.push_back({wakePipe_[0], POLLIN, 0});
        fds.push_back({listenFd_, POLLIN, 0});
        for (Client* c : clients_) fds.push_back({c->fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Any event on the wake pipe ends the thread, and the open clients are left for Stop to
        // free.
        if (fds[0].revents != 0) return;
        if ((fds[1].revents & POLLIN) != 0) {
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                // A client that stops half-way through a frame must not hold the simulator.
                timeval tv {2, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
                auto* client = new Client;
                client->fd = fd;
                clients_.push_back(client);
            }
        }
        // A dropped client is only marked with fd -1 here, so the indices stay aligned until the
        // erase below.
        for (size_t i = 2; i < fds.size(); ++i) {
            if (fds[i].revents == 0) continue;
            Client* c = clients_[i - 2];
            if (!HandleFrame(*c)) {
                c->Unmap();
                ::close(c->fd);
                c->fd = -1;
                // Only connections that counted as links are taken off the count.
                if (c->link) LinkClosed();
            }
        }
        clients_.erase(std::remove_if(clients_.begin(), clients_.end(),
                                      [](Client* c) {
                                          if (c->fd >= 0) return false;
                                          delete c;
                                          return true;
                                      }),
                       clients_.end());
    }
}

// False means the connection is closed; every other outcome keeps it open.
bool SimServer::HandleFrame(Client& client) {
    uint8_t header[posixwire::kFrameHeaderSize];
    if (!ReadFull(client.fd, header, sizeof header)) return false;
    const uint32_t message = GetWord(header);
    const uint32_t length = GetWord(header + 8);
    // An oversized name closes the connection, so the server never reads an unbounded name.
    if (length > posixwire::kMaxBlockNameLength) return false;
    std::string name(length, '\0');
    if (length > 0 && !ReadFull(client.fd, reinterpret_cast<uint8_t*>(name.data()), length)) return false;

    if (message == posixwire::kHelloMessage && name.empty()) {
        SendWord(client.fd, instance_);
        return true;
    }
    // A wrong message id or block name is refused with 0, but the connection stays open.
    if (message != posixwire::kRequestMessage || !ValidBlockName(name)) {
        SendWord(client.fd, 0);
        return true;
    }
    // The first valid request counts the connection as a link, once, even if mapping its block
    // fails below.
    if (!client.link) {
        client.link = true;
        LinkOpened();
    }
    if (client.blockName != name) {
        client.Unmap();
        const int fd = ::shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0);
        struct stat st {};
        // A block smaller than four bytes is not mapped and gets 0.
        if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size >= 4) {
            void* view = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (view != MAP_FAILED) {
                client.block = static_cast<uint8_t*>(view);
                client.blockSize = static_cast<size_t>(st.st_size);
                client.blockName = name;
            }
        }
        if (fd >= 0) ::close(fd);
        if (client.block == nullptr) {
            SendWord(client.fd, 0);
            return true;
        }
        // The name is noted without its leading "/".
        NoteBlockName(name.substr(1));
    }
    if (Silent()) return true;  // taken in, never answered
    const std::chrono::milliseconds delay = ReplyDelay();
    // A stop, or new data or a hangup from the client during the delay, closes the connection
    // instead of answering.
    if (delay.count() > 0 && WaitWake(delay, client.fd)) return false;
    SendWord(client.fd, Process(client.block, client.blockSize, client));
    return true;
}

}  // namespace kestrova
