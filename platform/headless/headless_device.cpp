#include "platform/headless/headless_device.h"
