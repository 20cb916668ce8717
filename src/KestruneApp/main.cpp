/*
 * Runs the program through KestruneMain::main, then exits with status 0.
 */
#include "shell/KestruneMain.h"

int main(int argc, char** argv)
{
    KestruneMain::main(argc, argv);
    return 0;
}
