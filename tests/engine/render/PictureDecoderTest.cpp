// Pictures from outside: the size comes from the header, and anything too large is refused
// before the decoder sees it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/PictureDecoder.h"
#include "tests/support/pictures/TestPictures.h"

namespace {

using engine::DecodePicture;
using engine::PictureFormat;
using engine::PictureLimits;
using engine::ReadPictureHeader;
using test_support::EncodePicture;
using test_support::PictureKind;
using Bytes = std::vector<uint8_t>;

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A JPEG made of marker segments by hand: SOI, the given segments, EOI.
Bytes Segment(uint8_t marker, Bytes payload) {
  // The length field of a JPEG segment counts its own two bytes but not the marker: a 14-byte
  // payload gives 16, written 0x00 0x10.
  const size_t length = payload.size() + 2;
  Bytes out{0xFF, marker, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length & 0xFF)};
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}
Bytes Frame(uint8_t marker, int width, int height) {
  // A frame header stores the height before the width, high byte first: 640 x 480 becomes 01 E0 02
  // 80. The 8 is the bits per sample, and the last four bytes describe a single colour component.
  return Segment(marker,
                 {8, static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height & 0xFF),
                  static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width & 0xFF), 1, 1, 0x11, 0});
}
const Bytes Soi{0xFF, 0xD8};

// Takes its bytes by value, so the caller's picture stays whole.
Bytes Cut(Bytes b, size_t size) {
  b.resize(size);
  return b;
}

// The CRC-32 that PNG chunks carry, one bit at a time. Subtracting the low bit from zero gives a
// mask of all ones or all zeros, so the polynomial is mixed in only when that bit is set.
uint32_t Crc32(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}
// Overwrites four bytes in place, so b must already reach at + 4. For example 60000 is written 00
// 00 EA 60.
void PutBigEndian(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
// A start-of-scan segment with an empty payload: its length of 2 covers only the length field.
const Bytes Sos{0xFF, 0xDA, 0x00, 0x02};

TEST(PictureHeader, SizeAndFormatFromTheFirstBytes) {
  struct Case {
    const char* what;
    Bytes bytes;
    bool read;
    PictureFormat format;
    int width, height;
  };
  // Rows that must not be read leave format and size at zero, as the loop never compares them. The
  // overlong segment claims 0x4000 bytes with only two following its length. The PNG cut at 20
  // bytes ends right after the width: 8 of signature, 4 of length, 4 of type, 4 of width.
  const Case cases[] = {
      {"PNG", EncodePicture(PictureKind::Png, 7, 3), true, PictureFormat::Png, 7, 3},
      {"JPEG from the encoder", EncodePicture(PictureKind::Jpeg, 9, 5), true, PictureFormat::Jpeg, 9, 5},
      {"baseline frame after an APP0 and a table",
       Concat({Soi, Segment(0xE0, Bytes(14, 'j')), Segment(0xC4, Bytes(20, 1)), Frame(0xC0, 640, 480)}), true,
       PictureFormat::Jpeg, 640, 480},
      {"progressive frame behind fill bytes", Concat({Soi, {0xFF, 0xFF}, Frame(0xC2, 65000, 2)}), true,
       PictureFormat::Jpeg, 65000, 2},
      {"restart markers carry no length", Concat({Soi, {0xFF, 0xD0}, Frame(0xC1, 3, 4)}), true,
       PictureFormat::Jpeg, 3, 4},
      {"a DHT segment is no frame",
       Concat({Soi, Segment(0xC4, {0, 1, 2, 3, 4, 5, 6, 7}), Sos}),
       false,
       {},
       0,
       0},
      {"scan before any frame", Concat({Soi, Sos, Frame(0xC0, 3, 4)}), false, {}, 0, 0},
      {"height left to a later DNL", Concat({Soi, Frame(0xC0, 30, 0)}), false, {}, 0, 0},
      {"bytes between segments", Concat({Soi, {0x12}, Frame(0xC0, 3, 4)}), false, {}, 0, 0},
      {"segment longer than the file", Concat({Soi, {0xFF, 0xE1, 0x40, 0x00, 1, 2}}), false, {}, 0, 0},
      {"PNG cut inside its header", Cut(EncodePicture(PictureKind::Png, 7, 3), 20), false, {}, 0, 0},
      {"BMP", EncodePicture(PictureKind::Bmp, 4, 4), false, {}, 0, 0},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o'}, false, {}, 0, 0},
      {"nothing", Bytes{}, false, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto header = ReadPictureHeader(c.bytes);
    ASSERT_EQ(header.has_value(), c.read);
    if (!header) continue;
    EXPECT_EQ(header->format, c.format);
    EXPECT_EQ(header->width, c.width);
    EXPECT_EQ(header->height, c.height);
  }
}

TEST(PictureDecoder, DecodesWithinTheLimitsAndRefusesTheRest) {
  // Width, height and file bytes. The refused sizes each break one limit only: 9 x 1 the width, 1
  // x 7 the height, and the padded file the bytes, by one.
  const PictureLimits small{8, 6, 4096};
  const Bytes png = EncodePicture(PictureKind::Png, 8, 6, engine::Color32(200, 10, 10, 255));
  Bytes padded = png;
  padded.resize(4097, 0);  // a valid picture with trailing bytes past the file cap
  struct Case {
    const char* what;
    Bytes bytes;
    bool decoded;
  };
  const Case cases[] = {
      {"PNG at the limits", png, true},
      {"JPEG at the limits", EncodePicture(PictureKind::Jpeg, 8, 6), true},
      {"one column too wide", EncodePicture(PictureKind::Png, 9, 1), false},
      {"one row too tall", EncodePicture(PictureKind::Jpeg, 1, 7), false},
      {"over the file cap", padded, false},
      {"a format the header check does not know", EncodePicture(PictureKind::Bmp, 2, 2), false},
      {"a PNG cut short", Cut(png, png.size() / 2), false},
      {"no picture", Bytes(40, 'x'), false},
      {"empty", Bytes{}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto image = DecodePicture(c.bytes, small);
    ASSERT_EQ(image.has_value(), c.decoded);
    if (!image) continue;
    // One pixel entry for each position, with no row padding.
    ASSERT_EQ(image->pixels.size(), static_cast<size_t>(image->width) * image->height);
    EXPECT_EQ(image->width, 8);
    EXPECT_EQ(image->height, 6);
    // The last pixel of the 8 x 6 picture, so a decoder that stopped early would show here. The
    // JPEG case names no colour, so the helper's default has to lie near this red too.
    const engine::Color32 corner = image->At(7, 5);
    EXPECT_NEAR(corner.r, 200, 6);  // JPEG is lossy
    EXPECT_NEAR(corner.g, 10, 6);
    EXPECT_EQ(corner.a, 255);
  }
}

// A PNG that says it is 60000 x 60000 pixels in a few hundred bytes: with the default limits it
// is refused from its header, long before a decoder would ask for 14 GB.
TEST(PictureDecoder, AHugeSizeInAFewBytesIsRefusedFromTheHeader) {
  Bytes bomb = EncodePicture(PictureKind::Png, 1, 1);
  // The header chunk's type starts at byte 12, after the signature and the chunk length; width
  // follows at 16 and height at 20. The checksum at 29 covers the type and its 13 data bytes,
  // hence 17 bytes from 12, and must be computed after both sizes are written.
  PutBigEndian(bomb, 16, 60000);
  PutBigEndian(bomb, 20, 60000);
  PutBigEndian(bomb, 29, Crc32(&bomb[12], 17));  // a header the PNG decoder itself would take
  const auto header = ReadPictureHeader(bomb);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->width, 60000);
  // No limits are passed, so this checks the default ones.
  EXPECT_FALSE(DecodePicture(bomb));
}

}  // namespace
