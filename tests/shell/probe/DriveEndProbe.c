/* A small program linked with the drive-end code, for the tests of drive care.
   "watch PATH": arms the watch on PATH, says "armed" or "not armed", then waits (status 3
   if nothing ends it within ten seconds). "bus": arms the bus-error ending and then causes
   a real bus error (a read past the end of a truncated mapping). */
#define _GNU_SOURCE
#include "CDriveEnd/DriveEnd.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

static int bus_error(void)
{
    kestrune_end_on_bus_error();
    char name[] = "/tmp/kestrune-bus-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0)
        return 4;
    unlink(name);
    long page = sysconf(_SC_PAGESIZE);
    if (ftruncate(fd, page) != 0)
        return 4;
    volatile char* map = mmap(NULL, (size_t)page, PROT_READ, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED)
        return 4;
    if (ftruncate(fd, 0) != 0)
        return 4;
    return map[0]; /* SIGBUS */
}

int main(int argc, char** argv)
{
    if (argc >= 2 && strcmp(argv[1], "bus") == 0)
        return bus_error();
    if (argc < 3 || strcmp(argv[1], "watch") != 0)
        return 2;
    int armed = kestrune_end_when_taken_away(argv[2]);
    printf("%s\n", armed == 0 ? "armed" : "not armed");
    fflush(stdout);
    for (int i = 0; i < 100; ++i)
        usleep(100000);
    return 3;
}
