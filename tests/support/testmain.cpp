#include "support/testmain.h"

#include <QByteArray>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {
std::map<std::string, TestPrograms::Runner> &programs()
{
    static std::map<std::string, TestPrograms::Runner> all;
    return all;
}
} // namespace

bool TestPrograms::add(const char *file, Runner runner)
{
    std::string name = file;
    name = name.substr(name.find_last_of("/\\") + 1);
    name = name.substr(0, name.find('.'));
    // Two files of one name would run each other's tests: refuse at start.
    if (!programs().emplace(name, runner).second) {
        std::fprintf(stderr, "two test files named %s in one program\n", name.c_str());
        std::abort();
    }
    return true;
}

int main(int argc, char **argv)
{
    if (argc < 2 || !programs().count(argv[1])) {
        std::fprintf(stderr, "usage: %s NAME [arguments]\nNAME is one of:\n", argc ? argv[0] : "tests");
        for (const auto &p : programs())
            std::fprintf(stderr, "  %s\n", p.first.c_str());
        return 2;
    }
    // The named file sees the program's name and its own arguments.
    std::vector<char *> args{argv[0]};
    args.insert(args.end(), argv + 2, argv + argc);
    args.push_back(nullptr);
    return programs()[argv[1]](argc - 1, args.data());
}
