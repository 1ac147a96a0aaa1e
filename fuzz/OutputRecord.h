#pragma once
// What a fuzz target's readers gave for an input, recorded for comparing two runs over the same
// corpus. With VENEER_FUZZ_OUTPUTS naming a file, RecordOutput appends a line of two hashes: of
// the input and of the output. scripts/test runs a corpus twice, with AddressSanitizer filling new
// allocations with different bytes, and the two files must hold the same lines: no output may
// depend on memory that nothing wrote.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

namespace veneer::fuzz {

/// FNV-1a, 64 bits: cheap and stable between runs.
inline std::uint64_t Hash(std::span<const std::uint8_t> Bytes, std::uint64_t Seed = 14695981039346656037ull) {
  for (std::uint8_t b : Bytes) Seed = (Seed ^ b) * 1099511628211ull;
  return Seed;
}

/// The file outputs are recorded in, or nullptr when nothing is recorded.
inline std::FILE* OutputFile() {
  static std::FILE* file = [] {
    const char* path = std::getenv("VENEER_FUZZ_OUTPUTS");
    return path ? std::fopen(path, "a") : nullptr;
  }();
  return file;
}

/// Whether outputs are recorded: a target hashes its output only then, so a plain run pays nothing.
inline bool RecordingOutputs() { return OutputFile() != nullptr; }

inline void RecordOutput(std::span<const std::uint8_t> Input, std::uint64_t OutputHash) {
  if (std::FILE* f = OutputFile()) {
    std::fprintf(f, "%016llx %016llx\n", static_cast<unsigned long long>(Hash(Input)),
                 static_cast<unsigned long long>(OutputHash));
    std::fflush(f);
  }
}

}  // namespace veneer::fuzz
