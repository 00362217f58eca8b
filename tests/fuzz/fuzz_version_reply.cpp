// The web service's reply handling on arbitrary bytes: the version reply
// against the running version (the input's first line, when there is a NUL,
// is the running version; else the game's own), and the ASCII hash of the
// text. Whatever comes, nothing breaks, a version is never newer than itself
// or both ways, blanks around a reply change nothing, and only a reply of
// digits and dots is ever newer.
#include <string>

#include "game/rewards/NetworkManager.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::Text(data, size);
  std::string_view reply = input;
  std::string_view running = SPIRITWALK_VERSION;
  if (const size_t nul = input.find('\0'); nul != std::string_view::npos) {
    running = input.substr(0, nul);
    reply = input.substr(nul + 1);
  }
  const bool newer = NetworkManager::IsNewerVersion(reply, running);
  if (NetworkManager::IsNewerVersion(reply, reply)) fuzz::Finding("a version newer than itself");
  if (newer && NetworkManager::IsNewerVersion(running, reply)) fuzz::Finding("newer both ways");
  if (NetworkManager::IsNewerVersion(" \r\n" + std::string(reply) + "\n\t", running) != newer)
    fuzz::Finding("blanks around the reply changed the answer");
  if (newer)
    for (char c : reply)
      if (!(c == '.' || (c >= '0' && c <= '9') || c == ' ' || c == '\t' || c == '\r' || c == '\n'))
        fuzz::Finding("a reply that is not a version counted as newer");
  const std::string hash = NetworkManager::Md5(reply);
  if (hash.size() != 32) fuzz::Finding("a hash that is not 32 digits");
  return 0;
}
