// Bounded little-endian reading and writing, over memory and over files. Every binary format
// of the program goes through these: each read is checked against the bytes left, so a damaged
// file ends in a clean failure instead of a read past the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace animotra {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to n bytes; returns how many were read.
    virtual size_t Read(void* dst, size_t n) = 0;
    virtual uint64_t Tell() const = 0;
    // Moves to an absolute position within 0..Size(); false (and no move) otherwise.
    virtual bool Seek(uint64_t pos) = 0;
    virtual uint64_t Size() const = 0;
    uint64_t Remaining() const { return Size() - Tell(); }
};

class MemorySource final : public ByteSource {
public:
    MemorySource(const void* data, size_t size)
        : data_(static_cast<const uint8_t*>(data)), size_(size) {}
    explicit MemorySource(const std::vector<uint8_t>& v) : MemorySource(v.data(), v.size()) {}
    size_t Read(void* dst, size_t n) override;
    uint64_t Tell() const override { return pos_; }
    bool Seek(uint64_t pos) override;
    uint64_t Size() const override { return size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

class FileSource final : public ByteSource {
public:
    explicit FileSource(const std::filesystem::path& path);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    bool IsOpen() const { return file_ != nullptr; }
    size_t Read(void* dst, size_t n) override;
    uint64_t Tell() const override { return pos_; }
    bool Seek(uint64_t pos) override;
    uint64_t Size() const override { return size_; }

private:
    std::FILE* file_ = nullptr;
    uint64_t size_ = 0;
    uint64_t pos_ = 0;
};

// Checked little-endian reads. A failed read leaves the failure flag set; later reads fail too,
// so a parser may read a record and test Ok() once at the end.
class LEReader {
public:
    explicit LEReader(ByteSource& src) : src_(src) {}

    bool U8(uint8_t& v) { return Bytes(&v, 1); }
    bool I8(int8_t& v) { return Bytes(&v, 1); }
    bool U16(uint16_t& v);
    bool I16(int16_t& v);
    bool U32(uint32_t& v);
    bool I32(int32_t& v);
    bool U64(uint64_t& v);
    bool Bytes(void* dst, size_t n);
    bool Skip(uint64_t n);
    // Reads n bytes into a string / vector after checking they are there.
    bool Bytes(std::vector<uint8_t>& out, uint64_t n);

    // True when count elements of elemSize bytes can still be read (no overflow).
    bool Fits(uint64_t count, uint64_t elemSize) const;

    uint64_t Remaining() const { return src_.Remaining(); }
    uint64_t Tell() const { return src_.Tell(); }
    bool Seek(uint64_t pos);
    bool Ok() const { return ok_; }
    void Fail() { ok_ = false; }
    ByteSource& Source() { return src_; }

private:
    ByteSource& src_;
    bool ok_ = true;
};

class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual bool Write(const void* src, size_t n) = 0;
    virtual uint64_t Tell() const = 0;
};

class MemorySink final : public ByteSink {
public:
    bool Write(const void* src, size_t n) override;
    uint64_t Tell() const override { return data_.size(); }
    const std::vector<uint8_t>& Data() const { return data_; }
    std::vector<uint8_t>& Data() { return data_; }

private:
    std::vector<uint8_t> data_;
};

// Counts what would be written; used for exact size estimates.
class CountingSink final : public ByteSink {
public:
    bool Write(const void*, size_t n) override {
        count_ += n;
        return true;
    }
    uint64_t Tell() const override { return count_; }

private:
    uint64_t count_ = 0;
};

class FileSink final : public ByteSink {
public:
    explicit FileSink(std::FILE* file) : file_(file) {}
    bool Write(const void* src, size_t n) override;
    uint64_t Tell() const override { return pos_; }

private:
    std::FILE* file_;
    uint64_t pos_ = 0;
};

// Little-endian writes with a sticky failure flag.
class LEWriter {
public:
    explicit LEWriter(ByteSink& sink) : sink_(sink) {}
    bool U8(uint8_t v) { return Bytes(&v, 1); }
    bool U16(uint16_t v);
    bool I16(int16_t v) { return U16(uint16_t(v)); }
    bool U32(uint32_t v);
    bool I32(int32_t v) { return U32(uint32_t(v)); }
    bool U64(uint64_t v);
    bool Bytes(const void* src, size_t n);
    bool Ok() const { return ok_; }
    uint64_t Tell() const { return sink_.Tell(); }
    ByteSink& Sink() { return sink_; }

private:
    ByteSink& sink_;
    bool ok_ = true;
};

// True when an existing file must not be replaced: the user may not write it, or its write
// permission bits are all off (a file marked read-only stays so, even for an administrator).
bool TargetIsReadOnly(const std::filesystem::path& target);

// Writes a file safely: the data goes to a temporary file in the target's folder, and only a
// write, flush and sync that all succeeded move it over the target, which keeps its permission
// bits; then the folder itself is synced so the new name survives a crash. Without Commit()
// nothing of the temporary file stays behind. Where the file system allows, the temporary file
// has no name until Commit(), so even a killed save leaves nothing; elsewhere it is named
// ".<target>.XXXXXX.tmp" and the next save of the target removes those a killed save left.
// A read-only target (TargetIsReadOnly) is refused: the writer does not open.
class AtomicFileWriter {
public:
    // unnamedTemp false always uses a named temporary file, as file systems without unnamed
    // ones do.
    explicit AtomicFileWriter(std::filesystem::path target, bool unnamedTemp = true);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    // True when the target exists and is read-only, so nothing was opened.
    bool RefusedReadOnly() const { return readOnly_; }
    ByteSink& Sink() { return *sink_; }
    std::FILE* File() { return file_; }
    // Flushes, syncs, renames and closes; false when any step failed (the target is untouched).
    bool Commit();

private:
    std::filesystem::path target_;
    std::filesystem::path temp_;  // empty while the temporary file has no name
    std::FILE* file_ = nullptr;
    std::unique_ptr<FileSink> sink_;
    unsigned mode_ = 0644;
    bool readOnly_ = false;
};

}  // namespace animotra
