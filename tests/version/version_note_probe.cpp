// Prints the version line of its own executable, which carries the build's version note.
#include <iostream>

#include "version/version_info.h"

int main() {
    std::cout << velmora::MakeVersionLine("Версия ") << '\n';
    return 0;
}
