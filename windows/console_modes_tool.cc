// A tool of the tests: writes the console's input and output modes and its
// two code pages, as "modes INPUT OUTPUT CP OUTPUTCP" (hexadecimal, then
// decimal), after setting them to the numbers given (INPUT OUTPUT), if any,
// so that a test sees whether a program run after it puts back exactly
// what it found.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (argc == 3) {
    SetConsoleMode(in, static_cast<DWORD>(std::strtoul(argv[1], nullptr, 0)));
    SetConsoleMode(out, static_cast<DWORD>(std::strtoul(argv[2], nullptr, 0)));
  }
  DWORD input = 0, output = 0;
  if (!GetConsoleMode(in, &input) || !GetConsoleMode(out, &output)) return 1;
  std::printf("modes %#lx %#lx %u %u\n", static_cast<unsigned long>(input),
              static_cast<unsigned long>(output), GetConsoleCP(), GetConsoleOutputCP());
  return 0;
}
