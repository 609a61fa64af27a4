#pragma once
// Everything that produces a board. Null means no board; the level controller then falls back.
#include <memory>

#include "puzzle/model/Field.h"

class IFieldGenerator {
 public:
  virtual ~IFieldGenerator() = default;
  virtual std::unique_ptr<Field> GenerateField() = 0;
};
