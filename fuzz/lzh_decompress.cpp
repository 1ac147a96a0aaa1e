// Decompress of damaged LZH containers ("!HZL").
#include "fuzz/lzrw1_container_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  return veneer::fuzz::DecompressContainer(data, size, veneer::TLzrw1Header::TagLZH);
}
