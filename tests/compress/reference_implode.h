// A slow, plain transcription of the compressor's rules, as an oracle for the fast
// compressor: every position is compared with every earlier one in the window.
#pragma once

#include <string>

namespace run::test {

std::string ReferenceImplode(const std::string& input, int dictSize);

} // namespace run::test
