/*
 * Tests busAnswers, which probes a D-Bus address list for a local socket that answers, and
 * systemBusAddress. The probe is run against FakeBus, a Unix listening socket served on its own
 * thread. Each FakeBus is bound to a path in a temporary directory or to an abstract name. It
 * accepts one client, records the line sent up to CRLF, and then replies, hangs up, or never
 * accepts at all. Timings show that the probe returns at once where nothing can answer, and waits
 * on a silent bus until its stop predicate says so.
 */
#include "native/bus_probe_posix.h"
#include "support/temp_dir.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A listening socket in the place of a bus: it answers a client's first line as a bus does, closes without a
// word, or, like a bus that is stopped, never takes the connection off its queue.
class FakeBus
{
public:
    // Answer replies after a delay, Close hangs up without replying, and Hang starts no thread, so
    // the connection sits in the listen queue.
    enum class Behaviour
    {
        Answer,
        Hang,
        Close,
    };

    // NAME is a path, or an abstract name when ABSTRACT.
    FakeBus(const std::string& name, bool abstract, Behaviour behaviour)
    {
        m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        // An abstract name begins with a NUL byte, left there by zero-initialising address, so the
        // name is copied one byte in.
        const std::size_t offset = abstract ? 1 : 0;
        std::memcpy(address.sun_path + offset, name.data(), name.size());
        // The length covers the family, the leading NUL when there is one, and the name, with no
        // terminating NUL; for an abstract name any extra byte would become part of the name.
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + name.size());
        EXPECT_EQ(::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), length), 0) << std::strerror(errno);
        // A backlog of 4 lets the client's connect to a Hang bus complete even though nothing
        // accepts it.
        EXPECT_EQ(::listen(m_listener, 4), 0);
        if (behaviour != Behaviour::Hang) {
            m_server = std::thread([this, behaviour] { serve(behaviour); });
        }
    }
    ~FakeBus()
    {
        // The thread is joined before the listener is closed, so serve() never uses a closed
        // descriptor; a Hang bus has no thread to join.
        if (m_server.joinable()) {
            m_server.join();
        }
        ::close(m_listener);
    }

    // What the client sent before it was answered.
    std::string received() const
    {
        std::lock_guard lock(m_mutex);
        return m_received;
    }

private:
    void serve(Behaviour behaviour)
    {
        // Only one client is served; if accept fails, the thread ends without recording anything.
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0) {
            return;
        }
        std::string line;
        char byte;
        // Reads one byte at a time so nothing past the first CRLF is consumed, and also stops at
        // end of file or on a read error.
        while (!line.ends_with("\r\n") && ::read(client, &byte, 1) == 1) {
            line += byte;
        }
        {
            std::lock_guard lock(m_mutex);
            m_received = line;
        }
        if (behaviour == Behaviour::Answer) {
            // Late, as a busy bus would be.
            std::this_thread::sleep_for(100ms);
            // Any reply counts as an answer: the probe must return true even though the bus
            // rejects it.
            static constexpr char kReply[] = "REJECTED EXTERNAL\r\n";
            EXPECT_EQ(::write(client, kReply, sizeof kReply - 1), static_cast<ssize_t>(sizeof kReply - 1));
        }
        ::close(client);
    }

    int m_listener = -1;
    std::thread m_server;
    mutable std::mutex m_mutex;
    std::string m_received;
};

std::string uniqueName(const std::string& stem)
{
    // Abstract names leave no file behind in the temporary directory, so the process id and clock
    // ticks keep separate runs from colliding.
    return stem + std::to_string(::getpid()) + "-" + std::to_string(Clock::now().time_since_epoch().count());
}

bool never()
{
    return false;
}

TEST(BusAnswers, FindsTheBusThatAnswersInAnAddressList)
{
    TempDir dir;
    // The comma in the file name must appear as %2c in the address, because commas separate the
    // address's keys.
    const std::string path = (dir / "bus,1").string();
    const std::string escapedPath = (dir / "bus%2c1").string();
    const std::string abstract = uniqueName("glyphward-test-bus-");
    const struct
    {
        const char* what;
        bool abstract;
        std::string address;
    } cases[] = {
        {"a path", false, "unix:path=" + escapedPath},
        {"a path after a guid", false, "unix:guid=0123,path=" + escapedPath},
        {"the local socket after a TCP one", false, "tcp:host=127.0.0.1,port=1;unix:path=" + escapedPath},
        {"an abstract name", true, "unix:abstract=" + abstract},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous case's socket file, which would otherwise make bind fail.
        std::filesystem::remove(path);
        FakeBus bus(c.abstract ? abstract : path, c.abstract, FakeBus::Behaviour::Answer);
        // never() gives the probe no reason to stop, so it has to wait out the bus's 100ms delay.
        EXPECT_TRUE(busAnswers(c.address, never));
        // The client's first line is seven bytes: a single NUL byte, then AUTH and CRLF.
        EXPECT_EQ(bus.received(), std::string("\0AUTH\r\n", 7));
    }
}

TEST(BusAnswers, GivesUpOnASilentBusOnlyWhenToldTo)
{
    TempDir dir;
    const std::string path = (dir / "bus").string();
    FakeBus bus(path, false, FakeBus::Behaviour::Hang);
    const auto start = Clock::now();
    // The stop predicate turns true 300ms in, the only thing that can end the wait on a bus that
    // never accepts.
    const auto stop = [&] { return Clock::now() - start > 300ms; };
    EXPECT_FALSE(busAnswers("unix:path=" + path, stop));
    const auto waited = Clock::now() - start;
    // The probe keeps waiting until stop is true, then returns well before two seconds.
    EXPECT_GE(waited, 300ms);
    EXPECT_LT(waited, 2s);
}

TEST(BusAnswers, IsFalseAtOnceWhereNoBusCanAnswer)
{
    TempDir dir;
    const std::string closing = (dir / "closing").string();
    FakeBus bus(closing, false, FakeBus::Behaviour::Close);
    const struct
    {
        const char* what;
        std::string address;
    } cases[] = {
        {"a bus that closes the connection", "unix:path=" + closing},
        {"nothing at the path", "unix:path=" + (dir / "missing").string()},
        {"no local socket", "tcp:host=127.0.0.1,port=1"},
        {"a listening address", "unix:tmpdir=/tmp"},
        {"a broken escape", "unix:path=/tmp/%zz"},
        {"an escape cut short", "unix:path=/tmp/%2"},
        {"a path too long for a socket", "unix:path=/" + std::string(200, 'x')},
        {"nothing", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = Clock::now();
        // The five-second stop is never reached: each case must fail on its own within a second.
        EXPECT_FALSE(busAnswers(c.address, [&] { return Clock::now() - start > 5s; }));
        EXPECT_LT(Clock::now() - start, 1s);
    }
}

TEST(SystemBusAddress, IsTheEnvironmentsOrTheStandardSocket)
{
    // The variable is saved here and put back at the end, so the rest of the process sees it
    // unchanged.
    const char* saved = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    const std::string before = saved ? saved : "";
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/tmp/elsewhere", 1);
    EXPECT_EQ(systemBusAddress(), "unix:path=/tmp/elsewhere");
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "", 1);
    // An empty value is treated like an unset one and gives the standard socket.
    EXPECT_EQ(systemBusAddress(), "unix:path=/var/run/dbus/system_bus_socket");
    ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    EXPECT_EQ(systemBusAddress(), "unix:path=/var/run/dbus/system_bus_socket");
    // If the variable was unset before, the unsetenv above has already restored that state.
    if (saved) {
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", before.c_str(), 1);
    }
}

} // namespace
