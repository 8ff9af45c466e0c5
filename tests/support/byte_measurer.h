#pragma once
// A text measurer for tests of line breaking and fitting: every byte one font size wide,
// lines one font size apart, so a test's figures can be worked out by hand.

#include <string_view>

#include "platform/text_measure.h"

namespace gh::testing {

class ByteMeasurer : public TextMeasurer {
 public:
  float Width(std::string_view s, float px, bool, std::string_view) const override {
    return static_cast<float>(s.size()) * px;
  }
  float LineHeight(float px, std::string_view) const override { return px; }
};

}  // namespace gh::testing
