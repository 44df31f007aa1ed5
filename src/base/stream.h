// Byte streams: the abstract stream, an in-memory stream and a file stream.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"

namespace run {

using platform::SeekOrigin;

class TStream {
public:
  virtual ~TStream() = default;
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;

  // Bytes transferred, fewer at the end of the data; 0 when nothing can be read.
  virtual std::int32_t Read(void* buffer, std::int32_t count) = 0;
  virtual std::int32_t Write(const void* buffer, std::int32_t count) = 0;
  // The new position.
  virtual std::int64_t Seek(std::int64_t offset, SeekOrigin origin) = 0;
  virtual void SetSize(std::int64_t /*size*/) {}

  std::int64_t Position() { return Seek(0, SeekOrigin::Current); }
  void SetPosition(std::int64_t position) { Seek(position, SeekOrigin::Beginning); }
  virtual std::int64_t Size();

  // Transfer exactly count bytes or raise "Stream read error" / "Stream write error".
  void ReadBuffer(void* buffer, std::int64_t count);
  void WriteBuffer(const void* buffer, std::int64_t count);
  void WriteString(const std::string& text) { WriteBuffer(text.data(), static_cast<std::int64_t>(text.size())); }
  // Copy count bytes from source's current position; count 0 copies all of source from 0.
  // Between two files the system copies, in steps that each report progress.
  std::int64_t CopyFrom(TStream& source, std::int64_t count);
  // Copies up to count bytes from here into dest's file inside the system, where this
  // stream reads a file as it is: the bytes copied, 0 at the end; -1 (nothing copied)
  // where it cannot, and the caller reads and writes instead.
  virtual std::int64_t CopyInto(class THandleStream& /*dest*/, std::int64_t /*count*/) { return -1; }

protected:
  // Raised when Write took nothing: "Stream write error", or what the stream knows.
  [[noreturn]] virtual void WriteFailed();
};

class TMemoryStream : public TStream {
public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::string data) : Data(std::move(data)) {}

  std::int32_t Read(void* buffer, std::int32_t count) override;
  std::int32_t Write(const void* buffer, std::int32_t count) override;
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
  void SetSize(std::int64_t size) override;
  std::int64_t Size() override { return static_cast<std::int64_t>(Data.size()); }

  void Clear() { Data.clear(); Pos = 0; }
  const std::string& Bytes() const { return Data; }
  std::string& Bytes() { return Data; }

private:
  std::string Data;
  std::size_t Pos = 0;
};

// Reads a fixed block of memory that it does not own.
class TReadOnlyMemoryStream : public TStream {
public:
  TReadOnlyMemoryStream(const void* data, std::size_t size)
      : Data(static_cast<const unsigned char*>(data)), Length(size) {}
  std::int32_t Read(void* buffer, std::int32_t count) override;
  std::int32_t Write(const void*, std::int32_t) override { return 0; }
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
  std::int64_t Size() override { return static_cast<std::int64_t>(Length); }
  std::string_view Bytes() const { return {reinterpret_cast<const char*>(Data), Length}; }

private:
  const unsigned char* Data;
  std::size_t Length;
  std::size_t Pos = 0;
};

class THandleStream : public TStream {
public:
  explicit THandleStream(platform::FileHandle handle) : Handle(handle) {}
  std::int32_t Read(void* buffer, std::int32_t count) override;
  std::int32_t Write(const void* buffer, std::int32_t count) override;
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
  void SetSize(std::int64_t size) override;
  std::int64_t Size() override;
  std::int64_t CopyInto(THandleStream& dest, std::int64_t count) override;
  platform::FileHandle GetHandle() const { return Handle; }

protected:
  platform::FileHandle Handle;
};

enum : unsigned { fmCreate = 0xFFFF };

// A file opened by name: fmCreate creates or empties it, otherwise the open modes
// of the platform layer. Failures raise "Cannot create file %s" / "Cannot open file %s"
// and "Cannot write file %s", each followed by the system's reason (EStreamError.Cause).
class TFileStream : public THandleStream {
public:
  TFileStream(const std::string& fileName, unsigned mode);
  ~TFileStream() override;
  const std::string FileName;

protected:
  [[noreturn]] void WriteFailed() override;
};

} // namespace run
