/*
 * Maps booleans onto integers in the current preference store, so a stored 2 reads back as false.
 */
#include "platform/custom_prefs.h"

#include "platform/prefs.h"

namespace gh {

bool CustomPrefs::GetBool(const std::string& key) { return PreferenceStore::Current().GetInt(key, 0) == 1; }

void CustomPrefs::SetBool(const std::string& key, bool value) { PreferenceStore::Current().SetInt(key, value ? 1 : 0); }

}  // namespace gh
