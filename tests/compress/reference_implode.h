// A slow, plain transcription of the compressor's rules, as an oracle for the fast
// compressor: every position is compared with every earlier one in the window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace run::test {

std::string ReferenceImplode(const std::string& input, int dictSize);

// Writes binary-mode tokens bit by bit, for streams of any tokens, also those the
// compressor would never choose.
class TTokenWriter {
public:
  explicit TTokenWriter(unsigned dictBits);
  void Literal(unsigned char byte);
  // length 2 to 518; distance 1 to 256 for length 2, else up to 64 << dictBits.
  void Repeat(std::size_t length, std::size_t distance);
  // The end-of-stream token and the padding; gives the whole stream.
  std::string End();

private:
  unsigned DictBits;
  std::string Bytes;
  unsigned Count = 0;
  void Put(std::uint32_t value, unsigned bits);
};

} // namespace run::test
