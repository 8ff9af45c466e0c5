#pragma once
// Booleans in the preference store, kept as the integers 1 and 0.

#include <string>

namespace gh {

class CustomPrefs {
 public:
  // True exactly when the integer preference `key` holds 1 (a missing key reads as 0).
  static bool GetBool(const std::string& key);
  static void SetBool(const std::string& key, bool value);
};

}  // namespace gh
