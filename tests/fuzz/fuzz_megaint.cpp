// RPG::MegaInt::Parse on arbitrary text: a number that parses writes a save
// text that parses back to the same groups, and shows without fault.
#include "game/core/MegaInt.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InitProcess();
  RPG::MegaInt value;
  try {
    value = RPG::MegaInt::Parse(fuzz::Text(data, size));
  } catch (const std::exception&) {
    return 0;
  }
  if (value.Length() < 1 || value.Length() > RPG::MegaInt::MEGA_INT_LENGTH) fuzz::Finding("length out of range");
  const std::string saved = value.ToSaveString();
  RPG::MegaInt again = RPG::MegaInt::Parse(saved);
  if (again.Length() != value.Length() || again.nums != value.nums) fuzz::Finding("save text does not read back");
  (void)value.ToString();
  return 0;
}
