// Compacts one database file as the program's start-up does, in a process of its
// own, so that a test can kill it part-way.
#include "Compaction.h"
#include "SysUtils.h"
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATABASE TEMPORARY-COPY\n", argv[0]);
        return 2;
    }
    try {
        compactDatabase(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
        return 1;
    }
    return 0;
}
