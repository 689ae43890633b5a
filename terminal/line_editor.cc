#include "terminal/line_editor.h"

namespace terminal {}  // namespace terminal
