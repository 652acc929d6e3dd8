// Writes the manual's reference pages (the menus, the mouse) into a folder; the build runs it so
// that the manual shipped beside the program always names the program's own commands.
//   orvane_manual_reference FOLDER

#include "ui/ManualReference.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: orvane_manual_reference FOLDER\n");
        return 2;
    }
    if (!WriteManualReference(argv[1]))
    {
        std::fprintf(stderr, "orvane_manual_reference: could not write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
