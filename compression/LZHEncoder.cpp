// The LZH encoder's entry points. This unit is compiled twice, once for the baseline instruction
// set and once more with BMI1, BMI2 and LZCNT (VENEER_LZH_BMI2 set), where its key comparisons
// count leading zeros in one instruction and its shifts take any register; each copy has its own
// entry point, and the codec picks one at run time. Everything but the entry points sits in the
// anonymous namespace of the headers below (the dictionary, the coding loop and the work
// sharing), so neither copy lends a function to the other.

#include "compression/LZHCodingLoop.h"
#include "compression/LZHInternal.h"
#include "compression/LZHMatchFinder.h"
#include "compression/LZHWorkSharing.h"

namespace veneer::detail {

#if defined(VENEER_LZH_BMI2)
Integer LzhEncodeBmi2(TGetBytesProc GetBytes, TPutBytesProc PutBytes, const TEncodeThreads& Threads) {
  return EncodeShared(GetBytes, PutBytes, Threads);
}
#else
Integer LzhEncodeFast(TGetBytesProc GetBytes, TPutBytesProc PutBytes, const TEncodeThreads& Threads) {
  return EncodeShared(GetBytes, PutBytes, Threads);
}

Integer LzhEncodePlain(TGetBytesProc GetBytes, TPutBytesProc PutBytes) {
  return EncodeAlone<TPlainDictionary>(GetBytes, PutBytes);
}
#endif

}  // namespace veneer::detail
