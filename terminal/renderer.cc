#include "terminal/renderer.h"

namespace terminal {}  // namespace terminal
