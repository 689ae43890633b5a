#include "terminal/line_editor.h"

#include <gtest/gtest.h>
