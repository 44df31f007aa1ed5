// The stored forms of an outline's nodes: "BinNodes" (form B: raw counts, records
// and long strings) and "Nodes" (form C: the component stream's typed values with
// raw version bytes). Both hold the root's children in pre-order, each node as
// its class name, its record, then its children. Readers append to the outline's
// root; nodes read before an error stay in the outline.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace run {

class TNewCustomOutline;

// Nodes deeper than this are refused ("Maximum outline depth exceeded"), so that
// hostile data cannot exhaust the stack.
constexpr int MaxStoredNodeLevel = 256;

void ReadBinNodes(TNewCustomOutline &outline, std::string_view bytes);
std::string WriteBinNodes(const TNewCustomOutline &outline);

void ReadNodes(TNewCustomOutline &outline, std::string_view bytes);
std::string WriteNodes(const TNewCustomOutline &outline);
// Reads one "Nodes" value through next without building nodes and returns its
// bytes (the binary object reader's scanner for the property).
std::string ScanNodes(const std::function<std::uint8_t()> &next);

} // namespace run
