#pragma once
// Reads one ".fm" level layout: int32 floorCount; per floor int32 n and n (float32 x, float32 y);
// then int32 typeCount, int32 gameTime, int32 reserved. Little-endian, no header.
#include <memory>

#include "puzzle/levels/BinaryReader.h"
#include "puzzle/levels/IFieldGenerator.h"

class LoadBinaryFieldGenerator : public IFieldGenerator {
 public:
  LoadBinaryFieldGenerator() = default;

  void Initialize(BinaryReader* reader) { _reader = reader; }
  BinaryReader* Reader() const { return _reader; }
  void SetReader(BinaryReader* reader) { _reader = reader; }

  // Reads from the reader's position. The bytes are outside input: counts are checked against
  // what remains before anything is built, and a damaged layout gives null with an error logged.
  std::unique_ptr<Field> GenerateField() override;

 protected:
  BinaryReader* _reader = nullptr;
};
