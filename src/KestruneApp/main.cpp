#include <cstdio>

int main()
{
    std::puts("Kestrune: the main window is not built yet.");
    return 0;
}
