// levelbot: plays level files headlessly with the real board code and
// reports how they went, or checks them (--validate).
#include <iostream>
#include <string>
#include <vector>

#include "LevelBotCommand.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return LevelBotCommand::run(args, std::cout, std::cerr);
}
