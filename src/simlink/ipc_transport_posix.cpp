/*
 * Carries the simulator link over POSIX. A simulator window is a Unix socket named after its
 * window class in the runtime directory. A request is a frame holding a message, an atom and a
 * shared-memory name, answered by a 4-byte little-endian word. Atoms are local numbers mapped to
 * block names, and mappings are POSIX shared memory objects whose descriptor serves as the handle.
 * One connection is cached while requests go to the same address, and any failed exchange drops
 * it. PlatformTransport hands out one process-wide instance.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/private_folder.h"
#include "simlink/wire_words.h"
#include "simlink/ipc_transport.h"
#include "simlink/posix_wire.h"

namespace kestrova {

namespace posixwire {

namespace {

// $TMPDIR, else /tmp: both sides of the link read the same environment.
std::string SharedBase() {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    std::string base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base;
}

// The folder name carries the effective user id, so each user gets a separate folder.
std::string RunFolderName() { return "kestrova-run-" + std::to_string(::geteuid()); }

}  // namespace

std::string RuntimeDirectory(std::string& problem) {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    // XDG_RUNTIME_DIR is used as given, without going through PrivateFolder.
    if (xdg != nullptr && *xdg != '\0') return xdg;
    const std::string dir = platform::PrivateFolder(SharedBase(), RunFolderName(), problem);
    if (dir.empty()) problem += ", or set XDG_RUNTIME_DIR to a folder of your own";
    return dir;
}

std::vector<std::string> RuntimeDirectoryCandidates() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg != nullptr && *xdg != '\0') return {xdg};
    return platform::PrivateFolderCandidates(SharedBase(), RunFolderName());
}

std::string WindowSocketPath(const std::string& windowClass, std::string& problem) {
    const std::string dir = RuntimeDirectory(problem);
    if (dir.empty()) return {};
    return dir + "/" + windowClass;
}

}  // namespace posixwire

namespace {

using wire::PutWord;

using Clock = std::chrono::steady_clock;

int ConnectTo(const std::string& path) {
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    // sun_path must hold the path plus its terminating NUL. A path too long for it fails like a
    // missing window.
    if (path.empty() || path.size() >= sizeof addr.sun_path) return -1;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL turns a peer that has closed into an error return instead of a SIGPIPE.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Reads the 4-byte reply, waiting at most until the deadline.
bool ReceiveReply(int fd, Clock::time_point deadline, uint32_t& reply) {
    uint8_t buf[4];
    size_t got = 0;
    while (got < sizeof buf) {
        // Rounding up lets a leftover fraction of a millisecond poll for 1 ms instead of timing
        // out at 0.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p {fd, POLLIN, 0};
        const int r = ::poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR) continue;
        // A result of 0 means the poll timed out, and the reply counts as missing.
        if (r <= 0) return false;
        const ssize_t n = ::recv(fd, buf + got, sizeof buf - got, 0);
        if (n < 0 && errno == EINTR) continue;
        // n == 0 means the peer closed the socket before all four bytes arrived.
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    // The bytes are read little-endian: 01 00 00 00 gives 1.
    reply = static_cast<uint32_t>(buf[0]) | static_cast<uint32_t>(buf[1]) << 8 | static_cast<uint32_t>(buf[2]) << 16 |
            static_cast<uint32_t>(buf[3]) << 24;
    return true;
}

bool Exchange(int fd, uint32_t message, uint16_t atom, const std::string& name, uint32_t timeoutMs,
              uint32_t& reply) {
    // One deadline covers both the send and the wait for the reply.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    uint8_t frame[posixwire::kFrameHeaderSize + posixwire::kMaxBlockNameLength];
    if (name.size() > posixwire::kMaxBlockNameLength) return false;
    // The frame holds the words message, atom and name length at offsets 0, 4 and 8, then the name
    // bytes at kFrameHeaderSize, with no terminator.
    PutWord(frame, message);
    PutWord(frame + 4, atom);
    PutWord(frame + 8, static_cast<uint32_t>(name.size()));
    std::memcpy(frame + posixwire::kFrameHeaderSize, name.data(), name.size());
    if (!SendAll(fd, frame, posixwire::kFrameHeaderSize + name.size())) return false;
    return ReceiveReply(fd, deadline, reply);
}

class PosixTransport final : public IpcTransport {
public:
    SimWindow FindSimulatorWindow(const std::string& windowClass) override {
        // The window is there when its socket accepts a connection and says
        // which simulator instance it is.
        for (const std::string& dir : posixwire::RuntimeDirectoryCandidates()) {
            const std::string path = dir + "/" + windowClass;
            const int fd = ConnectTo(path);
            if (fd < 0) continue;
            uint32_t instance = 0;
            const bool answered = Exchange(fd, posixwire::kHelloMessage, 0, {}, 2000, instance) && instance != 0;
            ::close(fd);
            if (answered) return SimWindow {instance, path};
        }
        return {};
    }

    uint32_t RegisterMessage(const char* name) override {
        // Every non-empty name maps to the same request message. A null or empty name gives 0.
        return (name != nullptr && *name != '\0') ? posixwire::kRequestMessage : 0;
    }

    uint32_t CurrentProcessId() override { return static_cast<uint32_t>(::getpid()); }

    uint16_t AddAtom(const std::string& name) override {
        // The name plus one terminating byte must fit kMaxBlockNameLength.
        if (name.empty() || name.size() + 1 > posixwire::kMaxBlockNameLength) return 0;
        // Atoms are handed out from 0xC000 upward, taking the first free one. The loop ends when
        // the counter wraps to 0, so 0 is returned once all 16384 are taken.
        for (uint16_t atom = 0xC000; atom != 0; ++atom) {
            if (atoms_.count(atom) == 0) {
                atoms_[atom] = name;
                return atom;
            }
        }
        return 0;
    }

    void DeleteAtom(uint16_t atom) override { atoms_.erase(atom); }

    std::intptr_t CreateMapping(const std::string& name, uint32_t size) override {
        const std::string shmName = posixwire::SharedMemoryName(name);
        // Exclusive, as a name that already exists must fail the open.
        const int fd = ::shm_open(shmName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) return 0;
        // On a failure the new object is unlinked, so the name can be created again later.
        if (::ftruncate(fd, size) != 0) {
            ::close(fd);
            ::shm_unlink(shmName.c_str());
            return 0;
        }
        // The name is remembered so that CloseMapping can unlink the object.
        mappings_[fd] = shmName;
        return fd;
    }

    void* MapView(std::intptr_t mapping, uint32_t size) override {
        void* view = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, static_cast<int>(mapping), 0);
        return view == MAP_FAILED ? nullptr : view;
    }

    void UnmapView(void* view, uint32_t size) override { ::munmap(view, size); }

    void CloseMapping(std::intptr_t mapping) override {
        const int fd = static_cast<int>(mapping);
        // Only mappings created here are unlinked; any other handle is only closed.
        if (auto it = mappings_.find(fd); it != mappings_.end()) {
            ::shm_unlink(it->second.c_str());
            mappings_.erase(it);
        }
        ::close(fd);
    }

    bool SendRequest(const SimWindow& window, uint32_t message, uint16_t atom, uint32_t timeoutMs,
                     uint32_t& reply) override {
        const auto name = atoms_.find(atom);
        if (!window || name == atoms_.end()) return false;
        // A new connection is made when none is open or the window's address differs from the
        // cached one.
        if (connection_ < 0 || connectedTo_ != window.address) {
            ReleaseWindow();
            connection_ = ConnectTo(window.address);
            if (connection_ < 0) return false;
            connectedTo_ = window.address;
            // Only the simulator instance the window was found on will do.
            uint32_t instance = 0;
            // A different instance means another simulator now serves that socket path, so the
            // request is refused.
            if (!Exchange(connection_, posixwire::kHelloMessage, 0, {}, timeoutMs, instance) ||
                instance != window.handle) {
                ReleaseWindow();
                return false;
            }
        }
        // The shared-memory name sent is derived from the block name given to AddAtom.
        if (Exchange(connection_, message, atom, posixwire::SharedMemoryName(name->second), timeoutMs, reply))
            return true;
        // A late reply must not be taken for the next request's: start afresh.
        ReleaseWindow();
        return false;
    }

    void ReleaseWindow() override {
        if (connection_ >= 0) ::close(connection_);
        connection_ = -1;
        connectedTo_.clear();
    }

private:
    std::map<uint16_t, std::string> atoms_;
    std::map<int, std::string> mappings_;
    int connection_ = -1;
    std::string connectedTo_;
};

}  // namespace

IpcTransport& PlatformTransport() {
    // This function-local static is created on the first call and shared by every caller.
    static PosixTransport transport;
    return transport;
}

}  // namespace kestrova
