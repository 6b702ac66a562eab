// The rich-edit control's own address detection.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/richtext/url_detect.h"

namespace {

using ui::rtf::FindUrls;
using ui::rtf::UrlRange;

TEST(UrlDetect, FindsAddressesAndLeavesTheSentenceOut) {
  // Ranges are half-open offsets in UTF-16 units: in the first case the address starts after "see
  // " at 4 and runs 15 units, to 19.
  struct Case {
    std::u16string text;
    std::vector<UrlRange> ranges;
  };
  const Case cases[] = {
      {u"see http://a.test/x now", {{4, 19}}},
      {u"HTTPS://A.TEST", {{0, 14}}},
      {u"www.a.test, and ftp://b.test/f.txt.", {{0, 10}, {16, 34}}},
      {u"mail mailto:x@a.test; file://c/d news:n.group", {{5, 20}, {22, 32}, {33, 45}}},
      {u"(http://a.test/x_(y)) end", {{1, 20}}},
      {u"[www.a.test]", {{1, 11}}},
      {u"<http://a.test/q?a=1&b=\"2\">", {{1, 23}}},
      {u"xhttp://a.test swww.b.test", {}},     // inside a word
      {u"http:// www. mailto:", {}},           // a scheme alone
      {u"é http://a.test/é!", {{2, 17}}},
      {u"a\u2028http://a.test\u2029b", {{2, 15}}},
      {u"", {}},
  };
  // Narrowing cuts each unit to a char, which garbles non-ASCII text but only in the failure
  // message.
  for (const Case& c : cases) EXPECT_EQ(FindUrls(c.text), c.ranges) << std::string(c.text.begin(), c.text.end());
}

TEST(UrlDetect, LongRunsOfBracketsStayLinear) {
  // No bracket here has an opener, so all 200000 are trimmed; recounting them for each one dropped
  // would take about 20 billion steps.
  std::u16string text = u"http://a.test/" + std::u16string(200000, u')');
  const auto ranges = FindUrls(text);
  // Stops the test here if nothing was found, since the next line reads the first element.
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_EQ(ranges[0].end, 14);
}

}  // namespace
