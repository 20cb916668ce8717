#include "main/KestruneMain.h"

int main(int argc, char** argv)
{
    KestruneMain::main(argc, argv);
    return 0;
}
