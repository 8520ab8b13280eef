// Flags over the integer store and the number form of the in-game texts.
#include <gtest/gtest.h>

#include "frontend/StoredFlags.h"
#include "mission/NumberText.h"
#include "platform/store.h"
#include "support/fixture.h"

namespace aw {
namespace {

// Checks two small helpers: the text form of numbers shown in the game, and true/false flags kept
// as integers in the store. The first is a plain table of values and expected texts; the second
// runs in an empty scene and follows one key from missing to written.
TEST(NumberText, ShortestGeneralFormWithSevenSignificantDigits) {
  // Seven digits fit, so 1234567 stays plain; 12345678 has eight and is rounded to 1.234568 with
  // an exponent. Negative zero loses its sign.
  struct Case {
    float value;
    const char* text;
  } cases[] = {{500, "500"},
               {12.5f, "12.5"},
               {1040, "1040"},
               {-30, "-30"},
               {0, "0"},
               {-0.0f, "0"},
               {0.1f, "0.1"},
               {1234567, "1234567"},
               {12345678, "1.234568E+07"},
               {1.0f / 3, "0.3333333"},
               {990.25f, "990.25"}};
  for (auto& c : cases) EXPECT_EQ(formatGeneral(c.value), c.text) << c.value;
}

TEST(StoredFlags, FlagsAreOneAndZeroAndTheDefaultAnswersOnlyForMissingKeys) {
  test::SceneFixture f({R"({"objects":[]})"});
  EXPECT_TRUE(StoredFlags::GetBool(StoredKeys::isShowRateUs, true));
  EXPECT_FALSE(StoredFlags::GetBool(StoredKeys::isShowRateUs, false));
  StoredFlags::SetBool(StoredKeys::isShowRateUs, false);
  // The odd default of 9 proves that false was written as 0 and the key not merely left missing.
  EXPECT_EQ(Store::getInt(StoredKeys::isShowRateUs, 9), 0);
  EXPECT_FALSE(StoredFlags::GetBool(StoredKeys::isShowRateUs, true));
  Store::setInt(StoredKeys::isShowRateUs, 2);  // only exactly 1 reads as true
  EXPECT_FALSE(StoredFlags::GetBool(StoredKeys::isShowRateUs, true));
  StoredFlags::SetBool(StoredKeys::isShowRateUs, true);
  EXPECT_TRUE(StoredFlags::GetBool(StoredKeys::isShowRateUs, false));
}

}  // namespace
}  // namespace aw
