#pragma once

// The console's fixed texts as the tests expect them, spelled out here apart
// from the program's own copy, so that a change to either shows.

#include <string>
#include <string_view>

namespace expected {

// The banner and the LF that ends it.
constexpr std::string_view kBanner =
    "\n"
    "\t\tEnter following command to control the player:\n"
    "\t\tlib list -- View the existing music lib\n"
    "\t\tlib add <name><artist><source><type> -- Add music to the music lib\n"
    "\t\tlib remove <name> -- Remove the specified music from the lib\n"
    "\t\tplay <name> -- Play the specified music\n"
    "\t\t\n";

constexpr std::string_view kPrompt = "Enter command-> ";

// What a session writes before its first command is read.
inline std::string start() { return std::string(kBanner) + std::string(kPrompt); }

}  // namespace expected
