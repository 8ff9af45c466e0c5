/*
 * Keeps the vibration switch in the preference store and reads it at every buzz, so a change takes
 * effect at once.
 */
#include "audio/haptics.h"

#include "platform/device.h"
#include "platform/prefs.h"

namespace gh {

bool VibrationOn() { return PreferenceStore::Current().GetInt(kVibrationPreference, 1) != 0; }

void SetVibrationOn(bool on) { PreferenceStore::Current().SetInt(kVibrationPreference, on ? 1 : 0); }

void Buzz(int milliseconds) {
  if (VibrationOn()) Device::Current().Vibrate(milliseconds);
}

}  // namespace gh
