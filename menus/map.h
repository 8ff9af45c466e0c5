#pragma once
// The world map. Its upgrades are not built yet: this stand-in keeps the calls the
// flow makes (show, return, prices) and shows nothing.

#include <cstdint>
#include <map>

#include "board/types.h"
#include "platform/object.h"

namespace gh {

class Map : public Component {
 public:
  static WeakRef<Map> instance;

  int32_t updateCost = 20;
  std::map<LevelType, int32_t> maxAchievement{{LevelType::Building, 5}, {LevelType::Garden, 5},
                                              {LevelType::Mining, 5},   {LevelType::Factory, 5},
                                              {LevelType::Science, 5}};

  void Show();
  void Return();
  void SetUpdate();
  void UpdateResources();

 protected:
  void OnCreated() override;
};

}  // namespace gh
