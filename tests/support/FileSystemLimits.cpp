/*
 * Gives Linux tests real limits. SmallFileSystem mounts a tmpfs of a set size on a temporary
 * folder, fills it with one file and removes that file again. FileModesApply clears the calling
 * thread's three mode-bypassing capabilities from its effective set and restores them when it
 * ends. dropModeBypassForChild removes the same three from the bounding set of a process about to
 * start a program. Each has an effect only where the process may change these things, and
 * otherwise leaves things as they were.
 */
#include "FileSystemLimits.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace veritam::test {

namespace {

const char* const kFiller = "zaplneni.bin";

} // namespace

SmallFileSystem::SmallFileSystem(qint64 bytes) {
    // For 4096 bytes the options read "size=4096,mode=0755".
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    // m_mounted stays false when the temporary folder could not be made or the mount is refused,
    // for instance without root.
    m_mounted = m_dir.isValid() && ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(),
                                           "tmpfs", 0, options.constData()) == 0;
}

SmallFileSystem::~SmallFileSystem() {
    // MNT_DETACH unmounts even while files on it are still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

QString SmallFileSystem::path() const {
    return m_dir.path() + u'/';
}

void SmallFileSystem::fill() {
    const int fd = ::open(QFile::encodeName(path() + QLatin1String(kFiller)).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // If the file cannot be opened, the disk is left as it is.
    if (fd < 0)
        return;
    const QByteArray block(512, 'x');
    // 512-byte blocks are appended until write no longer succeeds, which on the full tmpfs is when
    // no space is left.
    while (::write(fd, block.constData(), block.size()) > 0) {
    }
    ::close(fd);
}

void SmallFileSystem::makeRoom() {
    QFile::remove(path() + QLatin1String(kFiller));
}

namespace {

// Bits of the three capabilities that let root pass file modes.
constexpr std::uint32_t kModeBypass =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

// Version 3 carries 64 capability bits in two 32-bit words, hence two elements; pid 0 in the
// header means the calling thread.
bool capabilities(__user_cap_data_struct (&data)[2], bool set) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}

} // namespace

FileModesApply::FileModesApply() {
    __user_cap_data_struct data[2] = {};
    if (!capabilities(data, false) || (data[0].effective & kModeBypass) == 0)
        return;
    m_effective[0] = data[0].effective;
    m_effective[1] = data[1].effective;
    // Only effective bits are cleared. The permitted ones stay, which is what lets the destructor
    // raise them again.
    data[0].effective &= ~kModeBypass;
    m_dropped = capabilities(data, true);
}

FileModesApply::~FileModesApply() {
    if (!m_dropped)
        return;
    __user_cap_data_struct data[2] = {};
    // The current sets are read again, so only the two effective words are put back.
    if (capabilities(data, false)) {
        data[0].effective = m_effective[0];
        data[1].effective = m_effective[1];
        capabilities(data, true);
    }
}

void dropModeBypassForChild() {
    // Without CAP_SETPCAP (no root) there is nothing to drop: the modes apply already.
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        ::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
}

} // namespace veritam::test
