// Linux side of the single-instance layer: flock(2) for the lock, SO_PEERCRED for the sender.
#include "uInstance.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tavlo {

std::unique_ptr<TInstanceLock> TInstanceLock::tryAcquire(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    // O_CREAT makes the file on first use with owner-only mode 0600. O_NOFOLLOW refuses a symbolic
    // link at the path, and O_CLOEXEC closes the descriptor in programs started by exec.
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw std::runtime_error("Cannot open the instance lock " + path.toStdString() + ": " +
                                 std::strerror(errno));
    // LOCK_NB makes the call fail at once when another open file holds the lock, rather than wait.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved first because close may overwrite it.
        const int err = errno;
        ::close(fd);
        // nullptr means the lock is already held; any other failure is thrown.
        if (err == EWOULDBLOCK) return nullptr;
        throw std::runtime_error("Cannot lock " + path.toStdString() + ": " + std::strerror(err));
    }
    return std::unique_ptr<TInstanceLock>(new TInstanceLock(fd));
}

TInstanceLock::~TInstanceLock() {
    ::close(m_fd); // closing the only descriptor releases the lock
}

long PeerUserId(qintptr socketDescriptor) {
    ucred cred{};
    socklen_t len = sizeof cred;
    // A bad descriptor, a failing getsockopt or a short answer gives -1, which never equals
    // CurrentUserId() since uids are not negative.
    if (socketDescriptor < 0 ||
        ::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) !=
            0 ||
        len != sizeof cred)
        return -1;
    return static_cast<long>(cred.uid);
}

long CurrentUserId() {
    // The effective uid, to compare with the uid PeerUserId reads from a connected peer.
    return static_cast<long>(::geteuid());
}

} // namespace tavlo
