#include "main/KestruneMain.h"

int main(int argc, char** argv)
{
    // The window's own exit status, so that a failed start is not reported as success.
    return KestruneMain::main(argc, argv);
}
