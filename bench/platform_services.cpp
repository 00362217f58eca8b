// Costs of the platform services on the save path and in the frame: the save
// cipher (key derivation, AES and Base64 of a save-sized text), the section
// reader's XML walk, the display number formats and an idle HTTP poll.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/crypto.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/text_format.h"
#include "platform/xml.h"

namespace {

// Cycles through 66 tag names until the text reaches the size, then closes the root, so the result
// runs slightly over what was asked.
std::string save_sized_text(size_t size) {
  std::string text = "<save_data>\n";
  for (int i = 0; text.size() < size; ++i)
    text += "\t\t<field_" + std::to_string(i % 66) + ">" + std::to_string(i * 7919) + "</field_" + std::to_string(i % 66) + ">\n";
  return text + "</save_data>";
}

// Asks for 48 bytes, as many as the 32-byte key and 16-byte IV of the cipher benchmarks together.
// Those use fixed strings instead, so derivation is measured here alone.
void BM_DeriveSaveKey(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(platform::pbkdf2_hmac_sha1("4E5A7ECF-F694-4A40-891C-3486C149F7D5", "0123456789", 1000, 48));
}
BENCHMARK(BM_DeriveSaveKey);

void BM_EncryptAndEncodeSave(benchmark::State& state) {
  std::string text = save_sized_text(static_cast<size_t>(state.range(0)));
  // AES-256 needs a 32-byte key and CBC a 16-byte IV, one cipher block.
  std::string key(32, 'k'), iv(16, 'i');
  for (auto _ : state) benchmark::DoNotOptimize(platform::base64_encode(platform::aes256_cbc_encrypt(key, iv, text)));
  // Throughput is counted on the requested plain-text size, not on the Base64 output, which is
  // about a third longer.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_EncryptAndEncodeSave)->Arg(64 << 10)->Arg(1 << 20);

void BM_DecodeAndDecryptSave(benchmark::State& state) {
  std::string key(32, 'k'), iv(16, 'i');
  // The input is prepared once, untimed, and the loop undoes the steps in reverse order: Base64
  // first, then the cipher.
  std::string file = platform::base64_encode(
      platform::aes256_cbc_encrypt(key, iv, save_sized_text(static_cast<size_t>(state.range(0)))));
  for (auto _ : state) benchmark::DoNotOptimize(platform::aes256_cbc_decrypt(key, iv, platform::base64_decode(file)));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DecodeAndDecryptSave)->Arg(64 << 10)->Arg(1 << 20);

void BM_WalkSaveSection(benchmark::State& state) {
  std::string section = "\t<UserInfo>";
  for (int i = 0; i < 66; ++i)
    section += "\t\t<f" + std::to_string(i) + ">" + std::to_string(i * 1000003) + "</f" + std::to_string(i) + ">";
  section += "\t</UserInfo>";
  platform::XmlWalker walker;
  size_t texts = 0;
  // Only the text callback is set. It adds up lengths in a local captured by reference, which
  // gives the walk a result that is used after the loop.
  walker.text = [&](std::string_view t) { texts += t.size(); };
  for (auto _ : state) platform::walk_xml(section, walker);
  benchmark::DoNotOptimize(texts);
}
BENCHMARK(BM_WalkSaveSection);

void BM_DisplayFormats(benchmark::State& state) {
  float v = 0.0f;
  for (auto _ : state) {
    // The value moves on before each round, so the three formatters get changing digits rather
    // than one constant.
    v += 1.37f;
    benchmark::DoNotOptimize(platform::format_fixed(v, 2));
    benchmark::DoNotOptimize(platform::format_general(v));
    benchmark::DoNotOptimize(platform::format_float(v));
  }
}
BENCHMARK(BM_DisplayFormats);

void BM_IdleHttpPoll(benchmark::State& state) {
  // One client serves the whole loop and is given no request, so construction is untimed and each
  // poll finds nothing to do.
  platform::CurlHttpClient client;
  for (auto _ : state) client.poll();
}
BENCHMARK(BM_IdleHttpPoll);

void BM_AtomicWrite(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "spiritwalk-bench").string();
  std::filesystem::create_directories(dir);
  std::string content(static_cast<size_t>(state.range(0)), 'x');
  // Every iteration writes the same path, so after the first one an existing file is replaced. The
  // folder must exist beforehand and is removed with its contents afterwards.
  for (auto _ : state) platform::write_file_atomic(dir + "/sdata.kvd", content);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AtomicWrite)->Arg(64 << 10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
