/*
 * Checks the JSON reader's strictness and the exact text that the writers produce. The last test
 * starves the reader of memory in a child process, to see that it fails with an exception that can
 * be caught.
 */
#include "base/json.h"

#include <sys/resource.h>

#include <cstdlib>
#include <limits>
#include <new>

#include <gtest/gtest.h>

#include "base/decimal.h"

namespace corvenna {
namespace {

using namespace std::string_literals;

// A depth of 2 gives "[[]]". 127 levels must be read and 128 refused; at a million, a reader that
// recursed without a limit would overflow its stack.
std::string nested_arrays(std::size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

TEST(JsonTest, RefusesAllButOneStrictValue) {
  // Among these are a byte order mark, text after a NUL, bytes that are not UTF-8, a lone
  // surrogate, a raw newline in a string, a number too large for a double, a leading zero and a
  // comment.
  for (const std::string& text :
       {""s, "{"s, "1 2"s, "[1,]"s, "\xEF\xBB\xBF{}"s, "{}\0x"s, "\"\xFF\""s, R"("\ud800")"s,
        "\"\n\""s, "1e999"s, "01"s, "/**/1"s, nested_arrays(128), nested_arrays(1'000'000)}) {
    EXPECT_FALSE(parse_json(text)) << text.substr(0, 20);
  }
  EXPECT_TRUE(parse_json(nested_arrays(127)));
}

TEST(JsonTest, WritesSortedKeysAndExactIntegers) {
  // The integers are the largest unsigned and the smallest signed of 64 bits; a double would round
  // the former to 18446744073709551616. Of the two members "b" the later one wins, and "é" sorts
  // last because its first byte is C3.
  const auto value = parse_json(
      R"( {"é":1, "b":{}, "b":[], "a":[18446744073709551615, {"c":-9223372036854775808}]} )");
  ASSERT_TRUE(value);
  EXPECT_EQ(to_compact_json(*value),
            R"({"a":[18446744073709551615,{"c":-9223372036854775808}],"b":[],"é":1})");
  EXPECT_EQ(to_pretty_json(*value), R"({
  "a": [
    18446744073709551615,
    {
      "c": -9223372036854775808
    }
  ],
  "b": [],
  "é": 1
})");
}

TEST(JsonTest, EscapesOnlyWhatItMustAndMendsBadUtf8) {
  // DEL and the dash stay as they are, other control characters are escaped, and the stray byte FF
  // becomes U+FFFD.
  EXPECT_EQ(to_compact_json("\"\\/\b\f\n\r\t\0\x1f\x7f—\xFF"s),
            "\"\\\"\\\\/\\b\\f\\n\\r\\t\\u0000\\u001f\x7f—\uFFFD\"");
}

TEST(JsonTest, WritesFloatsInTheirShortestForm) {
  // The styles differ in where exponents begin: ours uses them from 1e16 up and already at 1e-6,
  // ECMAScript from 1e21 up and not yet at 1e-6. 0.1F shows its long digits because it is widened
  // to a double first.
  const struct {
    double value;
    const char* ours;
    const char* ecmascript;
  } cases[] = {
      {0.0, "0.0", "0"},
      {1.0, "1.0", "1"},
      {-120.0, "-120.0", "-120"},
      {12.25, "12.25", "12.25"},
      {0.1F, "0.10000000149011612", "0.10000000149011612"},
      {1e-5, "0.00001", "0.00001"},
      {1e-6, "1e-6", "0.000001"},
      {1.5e-7, "1.5e-7", "1.5e-7"},
      {1e15, "1000000000000000.0", "1000000000000000"},
      {1e16, "1e16", "10000000000000000"},
      {1e21, "1e21", "1e+21"},
      {5e-324, "5e-324", "5e-324"},
      {-1.7976931348623157e308, "-1.7976931348623157e308", "-1.7976931348623157e+308"},
  };
  for (const auto& [value, ours, ecmascript] : cases) {
    EXPECT_EQ(to_compact_json(value), ours);
    std::string text;
    append_decimal(text, value, ECMASCRIPT_STYLE);
    EXPECT_EQ(text, ecmascript);
  }
  // JSON has no notation for infinity or NaN.
  EXPECT_EQ(to_compact_json(std::numeric_limits<float>::infinity()), "null");
  EXPECT_EQ(to_compact_json(std::numeric_limits<double>::quiet_NaN()), "null");
}

/// Reads `text` under ever wider limits on memory, until it fits.
[[noreturn]] void parse_short_of_memory(std::string_view text) {
  rlimit limit{};
  ::getrlimit(RLIMIT_DATA, &limit);
  // Just the soft limit is changed, a MiB more each time, so allocation can fail at ever later
  // points of the parse until one attempt succeeds.
  for (limit.rlim_cur = 1 << 20;; limit.rlim_cur += 1 << 20) {
    ::setrlimit(RLIMIT_DATA, &limit);
    try {
      const bool parsed = parse_json(text).has_value();
      // Leaves at once, without running destructors or exit handlers, which might need memory
      // themselves.
      std::_Exit(parsed ? 0 : 1);
    } catch (const std::bad_alloc&) {
      continue;
    }
  }
}

TEST(JsonDeathTest, RunningOutOfMemoryDoesNotEndTheProcess) {
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  GTEST_SKIP() << "the sanitizers cannot run under a limit on memory";
#endif
  const std::string text = to_compact_json(json_object({{"a", std::vector<int>(250'000)}}));
  // EXPECT_EXIT runs the call in a child process, so the limit does not touch the other tests. An
  // exception that could not be caught would end the child with another status than 0.
  EXPECT_EXIT(parse_short_of_memory(text), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace corvenna
