// Libraries loaded at their first use.
#include "platform/lazylibrary.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace brevanth {
namespace {

// Nothing calls load() before function(), so finding cbrt shows that the lookup itself loads the
// library; the later load() still answers true.
TEST(LazyLibrary, LoadsAtTheFirstUseAndFindsItsFunctions) {
  tlazylibrary library("libm.so.6");
  auto cube = library.function<double (*)(double)>("cbrt");
  EXPECT_DOUBLE_EQ(cube(27.0), 3.0);
  EXPECT_TRUE(library.load());
  // Caught by hand because EXPECT_THROW would not give the message to check. FAIL() returns from
  // the test when nothing is thrown.
  try {
    library.function<void (*)()>("no_such_function_here");
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("no_such_function_here"), std::string::npos) << what;
    EXPECT_NE(what.find("libm.so.6"), std::string::npos) << what;
  }
}

TEST(LazyLibrary, AMissingLibraryIsNamedWithTheLoadersReason) {
  tlazylibrary library("libbrevanth-none.so.1");
  std::string why;
  EXPECT_FALSE(library.load(&why));
  // rfind from position 0 can match only at the start, so 0 means the text begins with this
  // prefix.
  EXPECT_EQ(why.rfind("cannot load libbrevanth-none.so.1: ", 0), 0u) << why;
  EXPECT_NE(why.find("No such file"), std::string::npos) << why;
  EXPECT_THROW(library.function<void (*)()>("anything"), std::runtime_error);
}

}  // namespace
}  // namespace brevanth
