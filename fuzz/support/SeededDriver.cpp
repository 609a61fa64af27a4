// A bounded, repeatable stand-in for libFuzzer: reads the seed corpus, then feeds the target a
// fixed number of mutated inputs drawn from a fixed seed. A crash or sanitizer report fails the
// CTest run; the same seed reproduces it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Drives one fuzz target through the libFuzzer entry point. main loads the seed files from the
// directory given as first argument, runs them unchanged, then repeatedly copies a random seed,
// alters it with Mutate and runs the result, for the number of rounds in the second argument. One
// generator supplies both the choice of seed and the mutations, so adding a seed or a draw shifts
// the inputs that follow. The target's return value is ignored: it reports a failure by ending the
// process.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;
constexpr size_t kMaxInput = 64 * 1024;

std::vector<Bytes> ReadCorpus(const std::filesystem::path& dir) {
  std::vector<Bytes> corpus;
  std::error_code ec;
  // A missing directory gives an empty corpus instead of an error; main then still has the empty
  // input it adds itself.
  if (!std::filesystem::is_directory(dir, ec)) return corpus;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  // Directory order is unspecified, and seeds are chosen by index, so without the sort the same
  // generator could pick different files on another machine.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() > kMaxInput) bytes.resize(kMaxInput);
    corpus.push_back(std::move(bytes));
  }
  return corpus;
}

void Mutate(Bytes& b, std::mt19937& rng, const std::vector<Bytes>& corpus) {
  // Gives 0 to n - 1, and 0 for n == 0, where n - 1 would wrap round to a huge upper bound.
  auto pick = [&](size_t n) { return n == 0 ? size_t{0} : std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  int steps = 1 + static_cast<int>(pick(4));
  for (int s = 0; s < steps; ++s) {
    switch (pick(8)) {
      case 0:  // flip a bit
        if (!b.empty()) b[pick(b.size())] ^= static_cast<uint8_t>(1u << pick(8));
        break;
      case 1:  // set a byte to an interesting value
        if (!b.empty()) {
          static const uint8_t interesting[] = {0, 1, 0x7f, 0x80, 0xff, 0xfe, 0x40, 0x20};
          b[pick(b.size())] = interesting[pick(sizeof interesting)];
        }
        break;
      case 2:  // random byte
        if (!b.empty()) b[pick(b.size())] = static_cast<uint8_t>(pick(256));
        break;
      case 3:  // insert random bytes
        if (b.size() < kMaxInput) {
          size_t at = pick(b.size() + 1), n = 1 + pick(8);
          for (size_t i = 0; i < n; ++i) b.insert(b.begin() + static_cast<long>(at), static_cast<uint8_t>(pick(256)));
        }
        break;
      case 4:  // erase a run
        if (!b.empty()) {
          // The run is capped by the bytes left: in a 10-byte input with at = 7, n is 1 to 3.
          size_t at = pick(b.size()), n = 1 + pick(std::min<size_t>(16, b.size() - at));
          b.erase(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(std::min(b.size(), at + n)));
        }
        break;
      case 5:  // truncate
        b.resize(pick(b.size() + 1));
        break;
      case 6:  // overwrite four bytes with an extreme 32-bit number
        if (b.size() >= 4) {
          static const uint32_t extremes[] = {0u, 0xffffffffu, 0x7fffffffu, 0x80000000u, 0x10000u, 0xffffu};
          uint32_t v = extremes[pick(6)];
          size_t at = pick(b.size() - 3);
          // Written low byte first, so 0x10000 becomes 00 00 01 00.
          for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
        }
        break;
      default:  // splice with another seed
        if (!corpus.empty()) {
          const Bytes& other = corpus[pick(corpus.size())];
          // Keeps the first cut bytes and appends the other seed's tail; either part may be empty.
          size_t cut = pick(b.size() + 1), from = pick(other.size() + 1);
          b.resize(cut);
          b.insert(b.end(), other.begin() + static_cast<long>(from), other.end());
          if (b.size() > kMaxInput) b.resize(kMaxInput);
        }
        break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path corpusDir = argc > 1 ? argv[1] : "";
  const long runs = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 10000;
  std::vector<Bytes> corpus = ReadCorpus(corpusDir);
  // Besides testing empty input, this keeps the corpus non-empty, so corpus.size() - 1 below
  // cannot wrap.
  corpus.push_back({});
  for (const Bytes& seed : corpus) LLVMFuzzerTestOneInput(seed.data(), seed.size());

  // The standard fixes this generator's sequence but not how uniform_int_distribution uses it, so
  // an exact replay needs the same standard library.
  std::mt19937 rng(0x5eed1234u);
  for (long i = 0; i < runs; ++i) {
    Bytes input = corpus[std::uniform_int_distribution<size_t>(0, corpus.size() - 1)(rng)];
    Mutate(input, rng, corpus);
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  std::printf("seeded fuzz: %zu seeds, %ld mutated inputs, no failure\n", corpus.size(), runs);
  return 0;
}
