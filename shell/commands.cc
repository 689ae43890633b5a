#include "shell/commands.h"

#include <cstring>

#include "console/output.h"
#include "shell/lib_commands.h"
#include "shell/play_command.h"
#include "shell/session.h"

namespace shell {

namespace {

constexpr CommandForm kLibForms[] = {
    {"list", {}, true, {}, listMusic},
    {"add",
     {Word::NewName, Word::Field, Word::Field, Word::MusicType},
     false,
     "USAGE: lib add <name><artist><source><type>",
     addMusic},
    {"remove", {Word::Position}, false, "USAGE: lib remove <name>", removeMusic},
};

constexpr CommandForm kPlayForms[] = {
    {{}, {Word::Name}, false, "USAGE: play <name>", handlePlayCommand},
};

constexpr Command kCommands[] = {
    {"lib", "Unrecognized lib command:", kLibForms},
    {"play", {}, kPlayForms},
};

// The words before a form's arguments: the command word, the sub-command if any.
constexpr std::size_t leadingWords(const Command& command) { return command.hasSubs() ? 2 : 1; }

// The words of a form: the leading words, then the arguments.
constexpr std::size_t wordsOf(const Command& command, const CommandForm& form) {
  return leadingWords(command) + form.arguments.size();
}

static_assert(
    [] {
      for (const Command& command : kCommands) {
        for (const CommandForm& form : command.forms) {
          if (wordsOf(command, form) > Tokens::kKept) return false;
        }
      }
      return true;
    }(),
    "every word of every form is kept by splitTokens");

// Whether two words are the same bytes: string_view's == without the
// ordering compare() works out, which the compiler leaves as a call (42
// instructions of an added line's two words, bench/instructions.sh).
bool sameWord(std::string_view a, std::string_view b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

const Command* commandOf(std::string_view word) {
  for (const Command& command : kCommands) {
    if (sameWord(command.word, word)) return &command;
  }
  return nullptr;
}

// The form of `command` for the sub-command `sub` (ignored by a command
// without sub-commands), or nullptr.
const CommandForm* formOf(const Command& command, std::string_view sub) {
  if (!command.hasSubs()) return &command.forms.front();
  for (const CommandForm& form : command.forms) {
    if (sameWord(form.sub, sub)) return &form;
  }
  return nullptr;
}

}  // namespace

std::span<const Command> commands() { return kCommands; }

std::optional<Word> wordAt(const Tokens& words, std::size_t at) {
  if (at == 0) return Word::Command;
  const Command* command = commandOf(words[0]);
  if (command == nullptr) return std::nullopt;
  if (command->hasSubs() && at == 1) return Word::SubCommand;
  const CommandForm* form = formOf(*command, command->hasSubs() ? words[1] : std::string_view());
  const std::size_t argument = at - leadingWords(*command);
  if (form == nullptr || argument >= form->arguments.size()) return std::nullopt;
  return form->arguments[argument];
}

void runCommand(Session& session, const Tokens& tokens) {
  const Command* command = commandOf(tokens[0]);
  if (command == nullptr) {
    console::writeLine(session.out, "Unrecognized command:", tokens[0]);
    return;
  }
  // A line of the command word alone has an empty sub-command.
  const std::string_view sub =
      command->hasSubs() && tokens.size() > 1 ? tokens[1] : std::string_view();
  const CommandForm* form = formOf(*command, sub);
  if (form == nullptr) {
    console::writeLine(session.out, command->unknownSub, sub);
    return;
  }
  const std::size_t words = wordsOf(*command, *form);
  const bool fits = form->moreIgnored ? tokens.size() >= words : tokens.size() == words;
  if (!fits || form->handle(session, tokens) == Handled::Malformed)
    console::writeLine(session.out, form->usage);
}

}  // namespace shell
