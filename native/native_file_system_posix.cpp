#include "native/native_file_system.h"
#include "native/read_posix.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

int openRetrying(const std::filesystem::path& path, int flags)
{
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// What fsync() answers on a directory where the file system cannot flush one (or, EROFS, has become read-only
// since the rename went through): the rename is then as durable as that file system makes it.
bool cannotFlushDirectories(int error)
{
    constexpr int kErrors[] = {EINVAL, ENOTSUP, EOPNOTSUPP, EROFS};
    return std::find(std::begin(kErrors), std::end(kErrors), error) != std::end(kErrors);
}

} // namespace

std::optional<std::string> readUpTo(int fd, std::size_t limit)
{
    std::string bytes;
    std::size_t got = 0;
    while (got < limit) {
        if (got == bytes.size()) {
            bytes.resize(std::min(limit, std::max<std::size_t>(2 * got, 4096)));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

bool NativeFileSystem::flushToDisk(std::intptr_t file)
{
    return ::fsync(static_cast<int>(file)) == 0;
}

void NativeFileSystem::SyncFile(const std::filesystem::path& file)
{
    const int fd = openRetrying(file, O_RDONLY | O_NOFOLLOW);
    if (fd < 0) {
        throw std::system_error(errno, std::generic_category(), "open for flush");
    }
    const bool flushed = flushToDisk(fd);
    const int savedErrno = errno;
    ::close(fd);
    if (!flushed) {
        throw std::system_error(savedErrno, std::generic_category(), "flush to disk");
    }
}

void NativeFileSystem::SyncDirectory(const std::filesystem::path& directory)
{
    // A link to the directory is followed: the rename went into the directory it leads to.
    const int fd = openRetrying(directory, O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        throw std::system_error(errno, std::generic_category(), "open the directory for flush");
    }
    const bool flushed = flushToDisk(fd);
    const int savedErrno = errno;
    ::close(fd);
    if (!flushed && !cannotFlushDirectories(savedErrno)) {
        throw std::system_error(savedErrno, std::generic_category(), "flush the directory to disk");
    }
}

std::optional<std::string> NativeFileSystem::readHead(const std::filesystem::path& file, std::size_t limit)
{
    // Opened without waiting for a FIFO's writer, then judged by what was opened: whatever is put at the name
    // between a look and the open cannot block the start-up. A link to a regular file is read, as it always was.
    const int fd = openRetrying(file, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info;
    std::optional<std::string> head;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        head = readUpTo(fd, limit);
    }
    ::close(fd);
    return head;
}

// The portable ones serve here: a rename replaces what is at its target in one step.
std::FILE* NativeFileSystem::createFile(const std::filesystem::path& file)
{
    return FileSystem::createFile(file);
}

void NativeFileSystem::replaceFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
    FileSystem::replaceFile(from, to);
}
