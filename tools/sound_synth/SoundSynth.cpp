// Synthesises every sound of the game into mono Ogg Vorbis files.
//
// Everything is made from a few soft instruments (bell, wood, pluck, pad, filtered noise) so the
// set sounds like one family. Effects start and end at silence; music loops are rendered three
// times in a row and the middle pass is kept, so the tails of the end already sound at the start
// and the loop point is seamless. Output is deterministic (fixed noise seed).
//
// Usage: sound_synth <output folder>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <vorbis/vorbisenc.h>

namespace {

// At this rate nothing above 11025 Hz can be represented, which bounds the partials in Strike.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

// A xorshift generator: the state must not be zero, or it would stay zero. Each instance starts
// from the same seed, so a sound that creates its own gets the same noise on every run.
struct Noise {
  uint32_t state = 0x9E3779B9u;
  float Next() {  // white noise in [-1, 1]
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

// Note 69 is 440 Hz and 12 steps double the frequency, so 81 gives 880 Hz and 60 about 261.6 Hz.
// Fractions of a step work too.
double Midi(double note) {
  return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

size_t Samples(double seconds) {
  return static_cast<size_t>(std::lround(seconds * kRate));
}

// Grows the buffer with silence and never shortens it. The instruments call it before mixing with
// +=, so they can overlap and start in any order.
void Ensure(Buffer& buffer, size_t size) {
  if (buffer.size() < size) buffer.resize(size, 0.0f);
}

struct Partial {
  double ratio;
  double amp;
  double decay;  // seconds to fall by 1/e
};

// A struck tone: each partial decays on its own; a short attack avoids clicks.
void Strike(Buffer& out, double start, double freq, double amp, const std::vector<Partial>& partials,
            double attack = 0.004, double length = 0.0) {
  double longest = 0;
  for (const Partial& p : partials) longest = std::max(longest, p.decay);
  // Without a given length the tone runs for six times its longest decay, where that partial is
  // down to about 0.25% of its start.
  if (length <= 0) length = longest * 6.0;
  const size_t first = Samples(start);
  const size_t count = Samples(length);
  Ensure(out, first + count);
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double v = 0;
    for (const Partial& p : partials) {
      const double f = freq * p.ratio;
      // Partials from 9922 Hz up are left out, as they would come near or pass half the sample
      // rate and fold back as false low tones. The 9.9 partial of kMarimba drops out for notes
      // above about 1002 Hz.
      if (f >= kRate * 0.45) continue;
      v += p.amp * std::exp(-t / p.decay) * std::sin(2 * kPi * f * t);
    }
    const double a = t < attack ? t / attack : 1.0;
    const double tail = std::min(1.0, (length - t) / 0.01);  // last 10 ms fade to zero
    out[first + i] += static_cast<float>(amp * a * tail * v);
  }
}

// In each of these lists the higher partials are weaker and die sooner, so a tone starts bright
// and grows duller as it rings. The decay times set the character: 35 ms for the base of kWood
// against 0.9 s for kSoftBell.
const std::vector<Partial> kBell = {
    {1, 1.0, 0.55}, {2.0, 0.35, 0.30}, {3.01, 0.18, 0.18}, {4.17, 0.10, 0.12}};
const std::vector<Partial> kSoftBell = {{1, 1.0, 0.9}, {2.0, 0.22, 0.4}, {3.0, 0.06, 0.2}};
const std::vector<Partial> kWood = {{1, 1.0, 0.035}, {2.42, 0.35, 0.018}, {4.1, 0.12, 0.01}};
const std::vector<Partial> kMarimba = {{1, 1.0, 0.28}, {4.0, 0.22, 0.06}, {9.9, 0.04, 0.02}};
const std::vector<Partial> kBass = {{1, 1.0, 0.9}, {2.0, 0.25, 0.4}};

// A gliding sine (pitch moves exponentially from f0 to f1) with an attack/decay envelope.
void Glide(Buffer& out, double start, double f0, double f1, double length, double amp, double attack = 0.01) {
  const size_t first = Samples(start);
  const size_t count = Samples(length);
  Ensure(out, first + count);
  // The phase is summed step by step because the frequency changes. Computing sin(2 * pi * f * t)
  // from the current f would bend the pitch away from the intended curve.
  double phase = 0;
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double k = t / length;
    // Equal times give equal musical intervals: a glide from 900 to 420 Hz passes about 615 Hz
    // halfway, not 660. Both frequencies must be positive.
    const double f = f0 * std::pow(f1 / f0, k);
    phase += 2 * kPi * f / kRate;
    const double a = t < attack ? t / attack : 1.0;
    const double env = a * std::pow(1.0 - k, 1.6);
    out[first + i] += static_cast<float>(amp * env * (std::sin(phase) + 0.15 * std::sin(2 * phase)));
  }
}

// Sustained pad tone: two slightly detuned voices, slow attack and release.
void Pad(Buffer& out, double start, double freq, double length, double amp, double attack, double release) {
  const size_t first = Samples(start);
  // The release comes after the given length, so a pad of 2.6 s with a 0.9 s release occupies 3.5
  // s and can overlap the next chord.
  const size_t count = Samples(length + release);
  Ensure(out, first + count);
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // A half cosine lifts the level from 0 to 1 with no corner at either end.
    double env = t < attack ? 0.5 - 0.5 * std::cos(kPi * t / attack) : 1.0;
    if (t > length) env *= std::max(0.0, 1.0 - (t - length) / release);
    double v = 0;
    // The two voices drift in and out of step: at 440 Hz they lie 1.32 Hz apart, which is heard as
    // a slow swell. The factor 0.5 below averages them.
    for (double detune : {0.9985, 1.0015}) {
      const double f = freq * detune;
      v += std::sin(2 * kPi * f * t) + 0.18 * std::sin(4 * kPi * f * t) + 0.05 * std::sin(6 * kPi * f * t);
    }
    out[first + i] += static_cast<float>(amp * 0.5 * env * v);
  }
}

// Band-passed noise whose centre moves from c0 to c1 Hz; the envelope rises then falls.
void Whoosh(Buffer& out, double start, double length, double c0, double c1, double amp, Noise& noise,
            double peakAt = 0.4) {
  const size_t first = Samples(start);
  const size_t count = Samples(length);
  Ensure(out, first + count);
  double low = 0, band = 0;  // state-variable filter
  for (size_t i = 0; i < count; ++i) {
    const double k = static_cast<double>(i) / static_cast<double>(count);
    const double centre = c0 * std::pow(c1 / c0, k);
    const double f = 2 * std::sin(kPi * centre / kRate);
    const double q = 0.35;
    // The generator is shared by reference, so successive calls with the same one continue its
    // sequence and layered noises differ.
    const double in = noise.Next();
    // The order of the three updates matters: high uses low and band from the previous sample,
    // band then takes the new high, and low takes the new band.
    const double high = in - low - q * band;
    band += f * high;
    low += f * band;
    // The level follows a quarter sine up to 1 at peakAt, then falls as a square. With peakAt 0.4,
    // k = 0.2 gives about 0.71 and k = 0.7 gives 0.25. peakAt must lie strictly between 0 and 1,
    // since both parts divide by it.
    const double env =
        k < peakAt ? std::sin(0.5 * kPi * k / peakAt) : std::pow(1 - (k - peakAt) / (1 - peakAt), 2);
    out[first + i] += static_cast<float>(amp * env * band);
  }
}

// A very short filtered click, for ticks.
void Tick(Buffer& out, double start, double freq, double amp, Noise& noise) {
  Strike(out, start, freq, amp, {{1, 1.0, 0.008}, {1.7, 0.4, 0.005}}, 0.0015, 0.05);
  const size_t first = Samples(start);
  Ensure(out, first + Samples(0.01));
  // A noise burst of 132 samples, fading linearly, gives the tone a sharp front. It is far shorter
  // than the 50 ms tone.
  for (size_t i = 0; i < Samples(0.006); ++i) {
    out[first + i] +=
        static_cast<float>(amp * 0.25 * noise.Next() * (1.0 - static_cast<double>(i) / Samples(0.006)));
  }
}

// Quiet feedback-delay room, for the music only.
Buffer Room(const Buffer& in, double wet) {
  Buffer out = in;
  // Four echo lines of unequal length, 655 to 964 samples, keep their repeats from falling
  // together and sounding like one distinct echo.
  const double delays[] = {0.0297, 0.0371, 0.0411, 0.0437};
  const double feedback[] = {0.78, 0.76, 0.74, 0.72};
  for (int c = 0; c < 4; ++c) {
    const size_t d = Samples(delays[c]);
    Buffer line(in.size(), 0.0f);
    double lp = 0;
    // The line reads its own output from d samples back, so samples must be computed in ascending
    // order. An input no longer than d leaves the line silent.
    for (size_t i = d; i < in.size(); ++i) {
      lp = 0.6 * lp + 0.4 * line[i - d];  // damp the highs in the tail
      // Feedback below 1 makes every round trip quieter, so the echo dies away. The output keeps
      // the input's length, so echoes past its end are cut.
      line[i] = static_cast<float>(in[i - d] + feedback[c] * lp);
    }
    for (size_t i = 0; i < in.size(); ++i) out[i] += static_cast<float>(wet * 0.25 * line[i]);
  }
  return out;
}

void RemoveDc(Buffer& b) {
  double mean = 0;
  for (float v : b) mean += v;
  // An empty buffer leaves before the division by its size.
  if (b.empty()) return;
  mean /= static_cast<double>(b.size());
  for (float& v : b) v = static_cast<float>(v - mean);
}

void Normalize(Buffer& b, double peakDb) {
  float peak = 0;
  for (float v : b) peak = std::max(peak, std::fabs(v));
  // Silence has no peak to scale from, and the gain would divide by zero.
  if (peak <= 0) return;
  // Decibels to a factor: -6 dB gives about 0.5, divided by the present peak, so the loudest
  // sample lands at that level.
  const double gain = std::pow(10.0, peakDb / 20.0) / peak;
  for (float& v : b) v = static_cast<float>(v * gain);
}

// Effects: no DC, peak at the given level, ends at silence.
Buffer FinishEffect(Buffer b, double peakDb = -4.0) {
  // The order matters. Removing the mean shifts every sample, so a fade made earlier would no
  // longer end at zero. Normalizing comes last because the two other steps can change the peak,
  // and scaling keeps a zero at zero.
  RemoveDc(b);
  const size_t fade = std::min(b.size(), Samples(0.006));
  // Runs backwards from the last sample, which is multiplied by 0, up to full level 6 ms earlier.
  for (size_t i = 0; i < fade; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
  Normalize(b, peakDb);
  return b;
}

// Vorbis in an Ogg stream: the game's mixer decodes it whole at load time, sample-exact, so
// loops stay seamless; about a tenth of the size of plain PCM.
bool WriteOgg(const std::filesystem::path& path, const Buffer& b, float quality) {
  // The data goes to a temporary file that is renamed at the end, so a failure during encoding
  // does not leave a half-written file under the final name.
  const std::filesystem::path temp = path.string() + ".tmp";
  {
    // The inner block closes the stream before the rename.
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, kRate, quality) != 0) {
      vorbis_info_clear(&info);
      return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "zendalo sound_synth");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x5a454e44);  // fixed serial: same input, same bytes
    ogg_packet header, headerComment, headerCode;
    // A Vorbis stream must begin with these three header packets in this order, ahead of any
    // audio.
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing forces the headers out even though their page is not full, so that audio starts on
    // a fresh page, as the format requires.
    auto writePage = [&] {
      f.write(reinterpret_cast<const char*>(page.header), page.header_len);
      f.write(reinterpret_cast<const char*>(page.body), page.body_len);
    };
    while (ogg_stream_flush(&stream, &page) != 0) writePage();
    size_t at = 0;
    bool done = false;
    while (!done) {
      const size_t chunk = std::min<size_t>(1024, b.size() - at);
      // Writing 0 samples tells the encoder that the input has ended. A buffer of 2500 samples
      // goes in as 1024, 1024 and 452, then this call; an empty one comes here at once.
      if (chunk == 0) {
        vorbis_analysis_wrote(&dsp, 0);
      } else {
        float** in = vorbis_analysis_buffer(&dsp, static_cast<int>(chunk));
        // Samples outside -1 to 1 are limited before they reach the encoder.
        for (size_t i = 0; i < chunk; ++i) in[0][i] = std::clamp(b[at + i], -1.0f, 1.0f);
        vorbis_analysis_wrote(&dsp, static_cast<int>(chunk));
        at += chunk;
      }
      // The encoder buffers its input, so one chunk may yield no block or several. Each level is
      // drained before more samples are given.
      while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
          ogg_stream_packetin(&stream, &packet);
          while (ogg_stream_pageout(&stream, &page) != 0) {
            writePage();
            // The page marked as the end of the stream ends the outer loop, so it is already
            // written when the loop stops.
            if (ogg_page_eos(&page)) done = true;
          }
        }
      }
    }
    // Released in the reverse of the order of setup: the block depends on the analysis state,
    // which in turn refers to info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    // Flushing before the check brings out late write errors, such as a full disk, while the final
    // name is still untouched.
    f.flush();
    if (!f) return false;
  }
  std::error_code error;
  std::filesystem::rename(temp, path, error);
  return !error;
}

// ---- effects ----

Buffer TilePick() {  // soft wooden "tock"
  Buffer b;
  Noise n;
  Strike(b, 0, 620, 1.0, kWood, 0.002, 0.14);
  Strike(b, 0, 1240, 0.25, {{1, 1.0, 0.012}}, 0.001, 0.06);
  // No Ensure is needed: the Strike above has already made the buffer 0.14 s long, far more than
  // these 88 samples.
  for (size_t i = 0; i < Samples(0.004); ++i) b[i] += 0.08f * n.Next();
  return FinishEffect(b, -5);
}

Buffer TileStrikeDestroy() {  // the triple chime: a major sixth up, bright but soft
  Buffer b;
  // The amplitudes count only relative to each other, since FinishEffect sets the final peak. The
  // same holds for the other effects.
  Strike(b, 0, Midi(84), 0.8, kBell, 0.003, 1.1);     // C6
  Strike(b, 0.07, Midi(91), 0.6, kBell, 0.003, 1.0);  // G6
  Strike(b, 0.14, Midi(93), 0.4, kSoftBell, 0.003, 0.9);
  return FinishEffect(b, -4);
}

Buffer LooseScreen() {  // three falling soft tones
  Buffer b;
  const double notes[] = {67, 63, 60};
  for (int i = 0; i < 3; ++i) Strike(b, i * 0.28, Midi(notes[i]), 0.8, kSoftBell, 0.02, i == 2 ? 1.4 : 0.8);
  Pad(b, 0.56, Midi(48), 0.7, 0.25, 0.1, 0.6);
  return FinishEffect(b, -5);
}

Buffer WinScreen() {  // rising arpeggio into a chord
  Buffer b;
  const double notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) Strike(b, i * 0.13, Midi(notes[i]), 0.7, kBell, 0.003, 1.6);
  // The pads enter at 0.52 s, where a fifth step of the arpeggio would fall (4 * 0.13), so the
  // chord follows in rhythm.
  for (double n : {72.0, 76.0, 79.0}) Pad(b, 0.52, Midi(n), 0.6, 0.12, 0.08, 0.9);
  Strike(b, 0.52, Midi(88), 0.35, kSoftBell, 0.003, 1.5);
  return FinishEffect(b, -4);
}

Buffer BoosterShuffle() {  // airy whoosh
  Buffer b;
  Noise n;
  Whoosh(b, 0, 0.55, 500, 3200, 1.0, n, 0.45);
  // The second layer starts 50 ms later and covers a narrower sweep. It shares n with the first,
  // so its noise is not a copy.
  Whoosh(b, 0.05, 0.45, 900, 2200, 0.5, n, 0.5);
  return FinishEffect(b, -6);
}

Buffer BoosterUndo() {  // a soft swoop down
  Buffer b;
  Glide(b, 0, 900, 420, 0.26, 1.0);
  // The knock falls inside the last 60 ms of the glide, when that has almost faded.
  Strike(b, 0.2, Midi(67), 0.35, kWood, 0.002, 0.12);
  return FinishEffect(b, -6);
}

Buffer BoosterHint() {  // sparkle
  Buffer b;
  const double notes[] = {88, 91, 96};
  // Each note is softer than the one before: 0.6, 0.48, 0.36.
  for (int i = 0; i < 3; ++i) Strike(b, i * 0.07, Midi(notes[i]), 0.6 - i * 0.12, kSoftBell, 0.002, 0.7);
  return FinishEffect(b, -6);
}

Buffer MgStart() {
  Buffer b;
  Strike(b, 0, Midi(74), 0.7, kMarimba, 0.003, 0.5);
  Strike(b, 0.12, Midi(79), 0.7, kMarimba, 0.003, 0.5);
  Strike(b, 0.24, Midi(86), 0.6, kBell, 0.003, 0.9);
  return FinishEffect(b, -5);
}

Buffer MgWin() {
  Buffer b;
  const double notes[] = {79, 83, 86, 91, 95};
  for (int i = 0; i < 5; ++i) Strike(b, i * 0.09, Midi(notes[i]), 0.6, kBell, 0.003, 1.2);
  for (double n : {79.0, 83.0, 86.0}) Pad(b, 0.45, Midi(n), 0.5, 0.1, 0.06, 0.8);
  return FinishEffect(b, -4);
}

Buffer MgFortuneTick() {
  Buffer b;
  Noise n;
  Tick(b, 0, 2400, 1.0, n);
  return FinishEffect(b, -8);
}

Buffer MgLotoOpen(int step) {  // a pop that climbs with each opened ticket
  Buffer b;
  // Steps 0, 1 and 2 give base notes 76, 79 and 82. The glide starts five semitones below and
  // lands on the base, and the marimba takes over the same note before the glide ends.
  const double base = 76 + 3 * step;
  Glide(b, 0, Midi(base - 5), Midi(base), 0.09, 0.7, 0.003);
  Strike(b, 0.06, Midi(base), 0.8, kMarimba, 0.003, 0.5);
  return FinishEffect(b, -5);
}

Buffer MgLotoShuffle() {  // shuffling tickets
  Buffer b;
  Noise n;
  Whoosh(b, 0, 0.7, 1200, 2600, 0.6, n, 0.3);
  // Nine ticks 70 ms apart, from 0.04 to 0.60 s, cycle through 1500, 1590 and 1680 Hz so that they
  // do not sound mechanical.
  for (int i = 0; i < 9; ++i) Tick(b, 0.04 + i * 0.07, 1500 + 90 * (i % 3), 0.5, n);
  return FinishEffect(b, -6);
}

// Falls four semitones on soft bells, while MgMemoMatching rises seven on brighter ones.
Buffer MgMemoBadMatching() {
  Buffer b;
  Strike(b, 0, Midi(62), 0.7, kSoftBell, 0.01, 0.5);
  Strike(b, 0.15, Midi(58), 0.7, kSoftBell, 0.01, 0.7);
  return FinishEffect(b, -6);
}

Buffer MgMemoMatching() {
  Buffer b;
  Strike(b, 0, Midi(79), 0.7, kBell, 0.003, 0.8);
  Strike(b, 0.09, Midi(86), 0.6, kBell, 0.003, 0.9);
  return FinishEffect(b, -5);
}

Buffer MgMemoOpen() {  // card flip
  Buffer b;
  Noise n;
  Whoosh(b, 0, 0.12, 1800, 3500, 0.6, n, 0.3);
  Strike(b, 0.05, Midi(81), 0.3, kWood, 0.002, 0.1);
  return FinishEffect(b, -7);
}

Buffer MgSlotsLoose() {
  Buffer b;
  const double notes[] = {72, 69, 65, 64};
  for (int i = 0; i < 4; ++i) Strike(b, i * 0.16, Midi(notes[i]), 0.6, kMarimba, 0.003, i == 3 ? 0.9 : 0.4);
  return FinishEffect(b, -6);
}

Buffer MgSlotsUsing() {  // reels spinning: ticks that slow down, then a stop knock
  Buffer b;
  Noise n;
  double t = 0;
  double gap = 0.045;
  // Each gap is 6% longer than the last: 45 ms, 47.7 ms, 50.6 ms and so on. That gives 14 ticks,
  // and t is left one gap past the last one, at about 0.95 s, where the knock falls.
  while (t < 0.85) {
    Tick(b, t, 1900, 0.55, n);
    t += gap;
    gap *= 1.06;
  }
  Strike(b, t, 520, 0.8, kWood, 0.002, 0.14);
  return FinishEffect(b, -6);
}

// ---- music ----

// Renders one pass of a pattern with the given offset into a timeline.
using Pattern = void (*)(Buffer& out, double offset);

Buffer Loop(Pattern pattern, double length, double peakDb) {
  Buffer timeline;
  // The first pass supplies the tails heard at the start of the middle one. The third starts as
  // the middle one ends, with the same tails running into it.
  for (int pass = 0; pass < 3; ++pass) pattern(timeline, pass * length);
  Ensure(timeline, Samples(3 * length));
  // The room must run over the whole timeline before the cut, so that echoes of the first pass
  // reach into the middle one.
  timeline = Room(timeline, 0.35);
  const size_t n = Samples(length);
  Buffer loop(timeline.begin() + static_cast<long>(n), timeline.begin() + static_cast<long>(2 * n));
  // FinishEffect is not used here, because its end fade would leave a dip at every repeat.
  // Shifting and scaling all samples alike keeps the seam intact.
  RemoveDc(loop);
  Normalize(loop, peakDb);
  return loop;
}

constexpr double kMenuBar = 3.0;   // 80 bpm, 4/4
constexpr double kGameBeat = 0.6;  // 100 bpm

void MenuPattern(Buffer& out, double offset) {
  // Cmaj7 - Am7 - Fmaj7 - G6, one bar each.
  const double chords[4][4] = {{60, 64, 67, 71}, {57, 60, 64, 67}, {53, 57, 60, 64}, {55, 59, 62, 64}};
  const double roots[4] = {36, 33, 29, 31};
  const int arp[8] = {0, 1, 2, 3, 2, 1, 2, 3};
  for (int bar = 0; bar < 4; ++bar) {
    const double t0 = offset + bar * kMenuBar;
    // The pads sound for 2.6 s plus a 0.9 s release, so each chord lasts half a second into the
    // next bar and hides the change.
    for (double note : chords[bar]) Pad(out, t0, Midi(note), kMenuBar - 0.4, 0.07, 0.8, 0.9);
    Strike(out, t0, Midi(roots[bar]), 0.35, kBass, 0.01, 2.8);
    for (int i = 0; i < 8; ++i) {
      // The arpeggio plays the chord's own notes an octave higher, 0.375 s apart, with the even
      // steps accented.
      const double note = chords[bar][arp[i]] + 12;
      const double amp = (i % 2 == 0) ? 0.16 : 0.11;
      Strike(out, t0 + i * kMenuBar / 8, Midi(note), amp, kSoftBell, 0.004, 2.0);
    }
  }
}

void GamePattern(Buffer& out, double offset) {
  // F - G - Em - Am, light marimba eighths over a soft bass and a quiet shaker.
  const double chords[4][3] = {{65, 69, 72}, {67, 71, 74}, {64, 67, 71}, {69, 72, 76}};
  const double roots[4] = {41, 43, 40, 45};
  const int arp[8] = {0, 1, 2, 1, 0, 2, 1, 2};
  // A new generator for each pass makes the shaker repeat exactly, so the passes of the loop
  // match.
  Noise n;
  for (int bar = 0; bar < 4; ++bar) {
    const double t0 = offset + bar * 4 * kGameBeat;
    // The bass plays on the first and third beat of the bar.
    for (int beat = 0; beat < 4; beat += 2)
      Strike(out, t0 + beat * kGameBeat, Midi(roots[bar]), 0.4, kBass, 0.01, 1.6);
    for (double note : chords[bar]) Pad(out, t0, Midi(note - 12), 4 * kGameBeat - 0.3, 0.035, 0.4, 0.5);
    for (int i = 0; i < 8; ++i) {
      const double note = chords[bar][arp[i]];
      Strike(out, t0 + i * kGameBeat / 2, Midi(note), (i % 2 == 0) ? 0.2 : 0.13, kMarimba, 0.003, 0.9);
    }
    for (int i = 0; i < 8; ++i) {
      // The shaker sounds only on odd eighths, between the beats.
      if (i % 2 == 1) Whoosh(out, t0 + i * kGameBeat / 2, 0.08, 5000, 7000, 0.05, n, 0.2);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  // The error is not checked here. If the folder cannot be made, opening the files in it fails and
  // each one is reported below.
  std::filesystem::create_directories(folder, error);
  struct Item {
    const char* name;
    Buffer samples;
  };
  std::vector<Item> items;
  items.push_back({"WinScreen", WinScreen()});
  items.push_back({"TilePick", TilePick()});
  items.push_back({"TileStrikeDestroy", TileStrikeDestroy()});
  items.push_back({"LooseScreen", LooseScreen()});
  items.push_back({"BoosterShuffle", BoosterShuffle()});
  items.push_back({"BoosterUndo", BoosterUndo()});
  items.push_back({"BoosterHint", BoosterHint()});
  items.push_back({"MgStart", MgStart()});
  items.push_back({"MgWin", MgWin()});
  items.push_back({"MgFortuneTick", MgFortuneTick()});
  items.push_back({"MgLotoOpen1", MgLotoOpen(0)});
  items.push_back({"MgLotoOpen2", MgLotoOpen(1)});
  items.push_back({"MgLotoOpen3", MgLotoOpen(2)});
  items.push_back({"MgLotoShuffle", MgLotoShuffle()});
  items.push_back({"MgMemoBadMatching", MgMemoBadMatching()});
  items.push_back({"MgMemoMatching", MgMemoMatching()});
  items.push_back({"MgMemoOpen", MgMemoOpen()});
  items.push_back({"MgSlotsLoose", MgSlotsLoose()});
  items.push_back({"MgSlotsUsing", MgSlotsUsing()});
  // The length must equal what the pattern fills: four bars of 3 s make 12 s here, and 16 beats of
  // 0.6 s make 9.6 s for the game music. Another value would shift the repeats out of time.
  items.push_back({"MenuMusic1", Loop(MenuPattern, 4 * kMenuBar, -7)});
  items.push_back({"GameMusic1", Loop(GamePattern, 16 * kGameBeat, -7)});
  int failures = 0;
  // A failed file does not stop the others; the exit code becomes 1 if at least one failed.
  for (const Item& item : items) {
    const std::filesystem::path path = folder / (std::string(item.name) + ".ogg");
    if (WriteOgg(path, item.samples, 0.5f)) {
      std::printf("%-20s %6.2f s\n", item.name, static_cast<double>(item.samples.size()) / kRate);
    } else {
      std::fprintf(stderr, "could not write %s\n", path.string().c_str());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
