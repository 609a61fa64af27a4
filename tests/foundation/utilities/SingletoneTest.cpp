/*
 * Checks that Singletone builds one object per derived type, on the first call of Instance().
 */
#include "foundation/utilities/Singletone.h"

#include <gtest/gtest.h>

namespace {

// Counts constructor runs in the whole process, so the zero expected below needs the test to make
// the first ThemeLoader::Instance() call.
int constructed = 0;

class ThemeLoader : public Singletone<ThemeLoader> {
  // The constructor is private, so the base needs friendship to build the object.
  friend class Singletone<ThemeLoader>;
  ThemeLoader() { ++constructed; }

 public:
  int value = 0;
};

class OtherLoader : public Singletone<OtherLoader> {
 public:
  int value = 0;
};

class ThirdLoader : public Singletone<ThirdLoader> {
 public:
  int value = 0;
};

TEST(Singletone, CreatedOnFirstUseAndTheSameObjectAfterwards) {
  EXPECT_EQ(constructed, 0);
  ThemeLoader& first = ThemeLoader::Instance();
  EXPECT_EQ(constructed, 1);
  first.value = 5;
  EXPECT_EQ(&ThemeLoader::Instance(), &first);
  EXPECT_EQ(ThemeLoader::Instance().value, 5);
  EXPECT_EQ(constructed, 1);
}

TEST(Singletone, EachTypeHasItsOwnInstance) {
  OtherLoader::Instance().value = 9;
  ThirdLoader::Instance().value = 4;
  EXPECT_EQ(OtherLoader::Instance().value, 9);
  EXPECT_EQ(ThirdLoader::Instance().value, 4);
}

}  // namespace
