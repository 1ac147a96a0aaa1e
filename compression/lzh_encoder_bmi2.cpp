// The LZH encoder once more, compiled with BMI1, BMI2 and LZCNT: its key comparisons count
// leading zeros in one instruction and its shifts take any register. Nothing here runs unless
// the codec found those instructions at run time.

#include "compression/LZHCodec.h"

namespace veneer::detail {

Integer LzhEncodeBmi2(TGetBytesProc GetBytes, TPutBytesProc PutBytes) { return EncodeFast(GetBytes, PutBytes); }

}  // namespace veneer::detail
