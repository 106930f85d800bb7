#include "base/byte_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace animotra {

size_t MemorySource::Read(void* dst, size_t n) {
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
    if (!ok_ || n > src_.Remaining() || src_.Read(dst, n) != n) {
        ok_ = false;
        return false;
    }
    return true;
}

bool LEReader::Bytes(std::vector<uint8_t>& out, uint64_t n) {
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
    if (!U32(lo) || !U32(hi)) return false;
    v = uint64_t(lo) | (uint64_t(hi) << 32);
    return true;
}

bool LEReader::Skip(uint64_t n) {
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
    return count <= src_.Remaining() / elemSize;
}

bool MemorySink::Write(const void* src, size_t n) {
    auto* p = static_cast<const uint8_t*>(src);
    data_.insert(data_.end(), p, p + n);
    return true;
}

bool FileSink::Write(const void* src, size_t n) {
    if (!file_) return false;
    if (n && std::fwrite(src, 1, n, file_) != n) return false;
    pos_ += n;
    return true;
}

bool LEWriter::Bytes(const void* src, size_t n) {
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

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target) : target_(std::move(target)) {
    std::filesystem::path dir = target_.parent_path();
    if (dir.empty()) dir = ".";
    std::string pattern = (dir / ("." + target_.filename().string() + ".XXXXXX")).string();
    int fd = mkstemp(pattern.data());
    if (fd < 0) return;
    file_ = fdopen(fd, "wb");
    if (!file_) {
        close(fd);
        unlink(pattern.c_str());
        return;
    }
    temp_ = pattern;
    sink_ = std::make_unique<FileSink>(file_);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (file_) {
        std::fclose(file_);
        std::error_code ec;
        std::filesystem::remove(temp_, ec);
    }
}

bool AtomicFileWriter::Commit() {
    if (!file_) return false;
    bool ok = std::fflush(file_) == 0 && fsync(fileno(file_)) == 0;
    // mkstemp creates the file readable by its owner only; give it the usual permissions.
    mode_t mask = umask(0);
    umask(mask);
    ok = ok && fchmod(fileno(file_), 0666 & ~mask) == 0;
    ok = (std::fclose(file_) == 0) && ok;
    file_ = nullptr;
    std::error_code ec;
    if (ok) {
        std::filesystem::rename(temp_, target_, ec);
        ok = !ec;
    }
    if (!ok) std::filesystem::remove(temp_, ec);
    return ok;
}

}  // namespace animotra
