/*
 * Moves bytes between callers and memory or files, one layer for raw transfer and one for
 * little-endian integers. Sources keep a position and a size, and the reader tests each request
 * against what is left before it touches the source; the first failure in a reader or writer makes
 * its later transfers fail too. The second half replaces a file in one step: the constructor
 * clears leftovers, opens and locks a temporary file, data goes through the sink, and Commit()
 * syncs it and renames it over the target. Check IsOpen() before using Sink(), which dereferences
 * a pointer set only when opening succeeded.
 */
#include "base/byte_stream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>

namespace animotra {

size_t MemorySource::Read(void* dst, size_t n) {
    // pos_ never exceeds size_, because Seek() refuses larger values, so this subtraction cannot
    // wrap.
    size_t take = std::min(n, size_ - pos_);
    if (take) std::memcpy(dst, data_ + pos_, take);
    pos_ += take;
    return take;
}

bool MemorySource::Seek(uint64_t pos) {
    if (pos > size_) return false;
    pos_ = size_t(pos);
    return true;
}

FileSource::FileSource(const std::filesystem::path& path) {
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) return;
    struct stat st {};
    // Only regular files are accepted: a directory or a pipe has no st_size that could serve as
    // the bound for reads.
    if (fstat(fileno(file_), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(file_);
        file_ = nullptr;
        return;
    }
    size_ = uint64_t(st.st_size);
}

FileSource::~FileSource() {
    if (file_) std::fclose(file_);
}

size_t FileSource::Read(void* dst, size_t n) {
    if (!file_) return 0;
    size_t got = std::fread(dst, 1, n, file_);
    pos_ += got;
    return got;
}

bool FileSource::Seek(uint64_t pos) {
    if (!file_ || pos > size_) return false;
    if (fseeko(file_, off_t(pos), SEEK_SET) != 0) return false;
    pos_ = pos;
    return true;
}

bool LEReader::Bytes(void* dst, size_t n) {
    // The length is tested before the read, so an oversized request leaves the source where it
    // was.
    if (!ok_ || n > src_.Remaining() || src_.Read(dst, n) != n) {
        ok_ = false;
        return false;
    }
    return true;
}

bool LEReader::Bytes(std::vector<uint8_t>& out, uint64_t n) {
    // Tested before the resize, so a damaged length field cannot trigger a huge allocation.
    if (!ok_ || n > src_.Remaining()) {
        ok_ = false;
        return false;
    }
    out.resize(size_t(n));
    return Bytes(out.data(), size_t(n));
}

bool LEReader::U16(uint16_t& v) {
    uint8_t b[2];
    if (!Bytes(b, 2)) return false;
    // The low byte comes first: bytes 34 12 (hex) give 0x1234.
    v = uint16_t(b[0] | (b[1] << 8));
    return true;
}

bool LEReader::I16(int16_t& v) {
    uint16_t u;
    if (!U16(u)) return false;
    v = int16_t(u);
    return true;
}

bool LEReader::U32(uint32_t& v) {
    uint8_t b[4];
    if (!Bytes(b, 4)) return false;
    // Each byte is widened to unsigned before its shift; a plain byte would promote to int, and
    // 0x80 << 24 does not fit there.
    v = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    return true;
}

bool LEReader::I32(int32_t& v) {
    uint32_t u;
    if (!U32(u)) return false;
    v = int32_t(u);
    return true;
}

bool LEReader::U64(uint64_t& v) {
    uint32_t lo, hi;
    // Low half first. If only the high half is missing, v keeps its old value but four bytes have
    // been consumed.
    if (!U32(lo) || !U32(hi)) return false;
    v = uint64_t(lo) | (uint64_t(hi) << 32);
    return true;
}

bool LEReader::Skip(uint64_t n) {
    // Comparing with Remaining() first also keeps Tell() + n from wrapping around.
    if (!ok_ || n > src_.Remaining() || !src_.Seek(src_.Tell() + n)) {
        ok_ = false;
        return false;
    }
    return true;
}

bool LEReader::Seek(uint64_t pos) {
    if (!ok_ || !src_.Seek(pos)) {
        ok_ = false;
        return false;
    }
    return true;
}

bool LEReader::Fits(uint64_t count, uint64_t elemSize) const {
    if (!ok_) return false;
    if (elemSize == 0) return true;
    // Dividing avoids the overflow of count * elemSize: with 100 bytes left and 8-byte elements,
    // 12 fit and 13 do not.
    return count <= src_.Remaining() / elemSize;
}

bool MemorySink::Write(const void* src, size_t n) {
    auto* p = static_cast<const uint8_t*>(src);
    data_.insert(data_.end(), p, p + n);
    return true;
}

bool FileSink::Write(const void* src, size_t n) {
    if (!file_) return false;
    // Success means stdio took the bytes, perhaps only into its buffer; an error on the way to
    // disk can still surface at the flush in Commit().
    if (n && std::fwrite(src, 1, n, file_) != n) return false;
    pos_ += n;
    return true;
}

bool LEWriter::Bytes(const void* src, size_t n) {
    // Once ok_ is false the sink is not called again, so nothing is written after a gap.
    if (!ok_ || !sink_.Write(src, n)) ok_ = false;
    return ok_;
}

bool LEWriter::U16(uint16_t v) {
    uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    return Bytes(b, 2);
}

bool LEWriter::U32(uint32_t v) {
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    return Bytes(b, 4);
}

bool LEWriter::U64(uint64_t v) {
    return U32(uint32_t(v)) && U32(uint32_t(v >> 32));
}

namespace {

// Our temporary files are ".<name>.XXXXXX.tmp" beside their target.
std::string TempPrefix(const std::filesystem::path& target) {
    return "." + target.filename().string() + ".";
}
constexpr char kTempSuffix[] = ".tmp";
constexpr size_t kTempSuffixLength = sizeof kTempSuffix - 1;

std::filesystem::path FolderOf(const std::filesystem::path& target) {
    // A bare file name has an empty parent path, which could not be opened as a folder.
    std::filesystem::path dir = target.parent_path();
    return dir.empty() ? std::filesystem::path(".") : dir;
}

std::string RandomTag() {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device device;
    std::string tag(6, 'x');
    for (char& c : tag) c = kChars[device() % (sizeof kChars - 1)];
    return tag;
}

// Removes the temporary files earlier saves of this target left when they were killed. A save
// in progress holds a lock on its file, so only abandoned ones are taken.
void RemoveStaleTemps(const std::filesystem::path& target) {
    const std::string prefix = TempPrefix(target);
    // For target "a.bin" this is 7 + 6 + 4 = 17. The 6 must match the length of RandomTag() and
    // the XXXXXX given to mkstemps.
    const size_t length = prefix.size() + 6 + kTempSuffixLength;
    std::error_code ec;
    // With the error code passed, an unreadable folder gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(FolderOf(target), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() != length || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(length - kTempSuffixLength, kTempSuffixLength, kTempSuffix) != 0)
            continue;
        int fd = open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st;
        // LOCK_NB makes a file locked by a running save fail at once here, so it is skipped rather
        // than waited for.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlink(entry.path().c_str());
        close(fd);
    }
}

void SyncFolder(const std::filesystem::path& dir) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

bool TargetIsReadOnly(const std::filesystem::path& target) {
    struct stat st;
    if (stat(target.c_str(), &st) != 0) return false;  // a new file
    // access() alone would let root through, so the bits are tested too: 0444 & 0222 is 0, hence
    // read-only.
    return access(target.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0;
}

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target, bool unnamedTemp)
    : target_(std::move(target)) {
    if (TargetIsReadOnly(target_)) {
        readOnly_ = true;
        return;
    }
    // The replacement keeps the permission bits of the file it replaces.
    struct stat st;
    if (stat(target_.c_str(), &st) == 0) {
        mode_ = st.st_mode & 07777;
    } else {
        // The umask can only be read by setting it, so it is put back at once. A mask of 022 gives
        // mode 0644.
        const mode_t mask = umask(0);
        umask(mask);
        mode_ = 0666 & ~mask;
    }
    const std::filesystem::path dir = FolderOf(target_);
    RemoveStaleTemps(target_);
    int fd = -1;
    // An unnamed file goes with the process if the save is killed; it gets a name only once
    // everything is written.
    if (unnamedTemp) fd = open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::string pattern = (dir / (TempPrefix(target_) + "XXXXXX" + kTempSuffix)).string();
        // Fills in the X characters of pattern in place, so the real name is known only after the
        // call.
        fd = mkstemps(pattern.data(), int(kTempSuffixLength));
        if (fd < 0) return;
        temp_ = pattern;
    }
    // Held until the file is closed, so a later save knows this one is still going.
    flock(fd, LOCK_EX);
    file_ = fdopen(fd, "wb");
    // fdopen did not take over the descriptor, so it must be closed here by hand.
    if (!file_) {
        close(fd);
        if (!temp_.empty()) unlink(temp_.c_str());
        temp_.clear();
        return;
    }
    sink_ = std::make_unique<FileSink>(file_);
}

AtomicFileWriter::~AtomicFileWriter() {
    // file_ is still set only if Commit() did not get to close it. An unnamed file disappears with
    // the fclose.
    if (file_) {
        if (!temp_.empty()) unlink(temp_.c_str());
        std::fclose(file_);
    }
}

bool AtomicFileWriter::Commit() {
    if (!file_) return false;
    const int fd = fileno(file_);
    // The order matters: stdio's buffer must reach the kernel before fsync can put it on disk. The
    // temporary file was created private, so the final mode is set here.
    bool ok = std::fflush(file_) == 0 && fchmod(fd, mode_t(mode_)) == 0 && fsync(fd) == 0;
    const std::filesystem::path dir = FolderOf(target_);
    if (ok && temp_.empty()) {
        // Name the unnamed file beside its target, then move it over as a named one would be.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        for (int attempt = 0; attempt < 16 && temp_.empty(); ++attempt) {
            const std::string name =
                (dir / (TempPrefix(target_) + RandomTag() + kTempSuffix)).string();
            // linkat refuses an existing name, so it cannot replace the target itself; a random
            // name is linked first and rename does the replacing. AT_SYMLINK_FOLLOW links the open
            // file rather than the /proc entry. Only a name collision is worth another try.
            if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
                temp_ = name;
            else if (errno != EEXIST)
                break;
        }
        ok = !temp_.empty();
    }
    // Renamed while the lock is still held, so no other save takes it for an abandoned one.
    if (ok) ok = std::rename(temp_.c_str(), target_.c_str()) == 0;
    if (!ok && !temp_.empty()) unlink(temp_.c_str());
    // fclose stands first so that it runs even after a failure; it also releases the lock.
    ok = (std::fclose(file_) == 0) && ok;
    file_ = nullptr;
    temp_.clear();
    // The new name is durable only once the folder's own list is on disk.
    if (ok) SyncFolder(dir);
    return ok;
}

}  // namespace animotra
