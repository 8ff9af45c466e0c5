#pragma once
// The short vibrations that go with a tile's turn and a win, where the device can vibrate,
// unless the player turned them off in the settings (the preference `vibration`: 1 on,
// 0 off; on when missing).

namespace gh {

inline constexpr const char* kVibrationPreference = "vibration";
inline constexpr int kTurnVibrationMs = 12;
inline constexpr int kWinVibrationMs = 60;

bool VibrationOn();
void SetVibrationOn(bool on);
// A buzz of `milliseconds` when vibration is on.
void Buzz(int milliseconds);

}  // namespace gh
