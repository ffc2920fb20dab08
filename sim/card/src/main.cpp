// QX47CardSim: serves simulated QX47 cards until "quit" or the end of its input.
// Usage: QX47CardSim [--cards <n>]   then commands on standard input (see SimConsole.h).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "CardSim.h"
#include "SimConsole.h"

int main(int argc, char** argv)
{
    int cards = 1;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--cards") == 0)
            cards = std::atoi(argv[++i]);
    CCardSim sim;
    CSimConsole console(&sim);
    bool quit = false;
    for (int i = 0; i < cards; ++i)
        std::cout << console.Execute("add", &quit) << std::endl;
    std::cout << "ready" << std::endl;
    std::string line;
    while (!quit && std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            std::cout << console.Execute(line, &quit) << std::endl;
    }
    return 0;
}
