/*
 * Probes a D-Bus address by connecting to its first local socket and waiting for a reply to the
 * opening authentication bytes. The list is split on ';' into entries and on ',' into key=value
 * pairs, with %XX escapes decoded, to find a path or abstract name. busAnswers then builds the
 * socket address, connects without blocking, sends the request and polls for the answer, waiting
 * in steps of 50 ms and asking the caller's stop callback between them.
 */
#include "native/bus_probe_posix.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
constexpr int kStopCheckMilliseconds = 50;

struct LocalSocket
{
    std::string name;
    bool abstract = false;
};

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Address values escape bytes as %XX.
std::optional<std::string> unescaped(std::string_view value)
{
    std::string result;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            result += value[i];
            continue;
        }
        // A '%' needs two more characters: "%4" at the end fails, while "%2F" gives 2 × 16 + 15 =
        // 47, a slash.
        if (i + 2 >= value.size()) {
            return std::nullopt;
        }
        const int high = hexDigit(value[i + 1]);
        const int low = hexDigit(value[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        result += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return result;
}

// The next element of a list separated by SEPARATOR, taken off its front.
std::string_view takeFront(std::string_view& list, char separator)
{
    const auto end = list.find(separator);
    const std::string_view front = list.substr(0, end);
    // With no separator left, the whole rest is taken and LIST becomes empty, so "a;b" yields "a"
    // and then "b".
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    return front;
}

std::optional<LocalSocket> firstLocalSocket(std::string_view addresses)
{
    while (!addresses.empty()) {
        std::string_view entry = takeFront(addresses, ';');
        if (!entry.starts_with("unix:")) {
            continue;
        }
        entry.remove_prefix(5);
        while (!entry.empty()) {
            const std::string_view pair = takeFront(entry, ',');
            // In each pair path= is tried before abstract=; a pair that fails to decode or decodes
            // empty is skipped, and the first name found wins, e.g. /run/bus in
            // "tcp:host=x;unix:guid=1,path=/run/bus".
            for (const bool abstract : {false, true}) {
                const std::string_view key = abstract ? "abstract=" : "path=";
                if (pair.starts_with(key)) {
                    if (auto name = unescaped(pair.substr(key.size())); name && !name->empty()) {
                        return LocalSocket{std::move(*name), abstract};
                    }
                }
            }
        }
    }
    return std::nullopt;
}

// Owns one descriptor and closes it on scope exit, so every early return in busAnswers closes the
// socket; a failed socket() gives -1, which is not closed.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Waits for FD to become ready for EVENTS: false once STOP says so, or when the wait fails.
bool waitFor(int fd, short events, const std::function<bool()>& stop)
{
    // A timed-out poll returns 0 and an interrupted one fails with EINTR; both loop back to ask
    // STOP again.
    while (!stop()) {
        pollfd entry = {fd, events, 0};
        const int ready = ::poll(&entry, 1, kStopCheckMilliseconds);
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
    return false;
}
} // namespace

std::string systemBusAddress()
{
    const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    return address && *address ? address : "unix:path=/var/run/dbus/system_bus_socket";
}

bool busAnswers(std::string_view address, const std::function<bool()>& stop)
{
    const std::optional<LocalSocket> target = firstLocalSocket(address);
    sockaddr_un peer = {};
    peer.sun_family = AF_UNIX;
    // An abstract name starts with a zero byte.
    const std::size_t offset = target && target->abstract ? 1 : 0;
    // The name plus its offset must leave a byte spare in sun_path; for a path, that byte stays
    // the zero that peer was initialised with.
    if (!target || offset + target->name.size() >= sizeof peer.sun_path) {
        return false;
    }
    std::memcpy(peer.sun_path + offset, target->name.data(), target->name.size());
    // The length ends at the name, so an abstract name's extent is set by it rather than by a
    // terminating zero.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + target->name.size());

    const Descriptor bus(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (bus.get() < 0) {
        return false;
    }
    // A bus whose queue of connections is full refuses with EAGAIN until it takes one off.
    while (::connect(bus.get(), reinterpret_cast<const sockaddr*>(&peer), length) != 0) {
        if (errno != EAGAIN && errno != EINTR) {
            return false;
        }
        if (stop()) {
            return false;
        }
        ::usleep(kStopCheckMilliseconds * 1000);
    }
    // The credentials byte and a request for the mechanisms on offer, which a bus answers with a line.
    static constexpr char kRequest[] = "\0AUTH\r\n";
    if (::send(bus.get(), kRequest, sizeof kRequest - 1, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof kRequest - 1)) {
        return false;
    }
    if (!waitFor(bus.get(), POLLIN, stop)) {
        return false;
    }
    char reply[64];
    // Any byte counts as an answer; a peer that closes gives 0 and a failed read -1, both false.
    return ::recv(bus.get(), reply, sizeof reply, 0) > 0;
}
