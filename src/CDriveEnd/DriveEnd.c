#define _GNU_SOURCE
#include "CDriveEnd/DriveEnd.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* The exit status of a bus error, as the application has always reported it. */
enum { BUS_ERROR_STATUS = 10 };

/* How often the block device is looked at between mount-table changes. */
enum { DEVICE_CHECK_MS = 200 };

struct watch {
    int mountinfo; /* /proc/self/mountinfo, polled for changes of the mount table */
    int mountId; /* the watched mount's ID */
    char devicePath[64]; /* /sys/dev/block/M:m of a block-backed mount, else empty */
};

static void end_on_bus_error(int signo)
{
    (void)signo;
    _exit(BUS_ERROR_STATUS);
}

void kestrune_end_on_bus_error(void)
{
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = end_on_bus_error;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_NODEFER;
    sigaction(SIGBUS, &action, NULL);
}

/* The mount ID of an open descriptor, from /proc/self/fdinfo; -1 when not told. */
static int mount_id_of(int fd)
{
    char name[64];
    snprintf(name, sizeof name, "/proc/self/fdinfo/%d", fd);
    FILE* info = fopen(name, "re");
    if (!info)
        return -1;
    char line[256];
    int id = -1;
    while (fgets(line, sizeof line, info)) {
        if (sscanf(line, "mnt_id: %d", &id) == 1)
            break;
    }
    fclose(info);
    return id;
}

/* Reads the mount table from the start of `fd`; tells whether the mount `id` is in it and,
   when `major`/`minor` are given, its device numbers. */
static int mount_listed(int fd, int id, unsigned* major, unsigned* minor)
{
    if (lseek(fd, 0, SEEK_SET) < 0)
        return 1; /* cannot tell: keep running */
    FILE* table = fdopen(dup(fd), "re");
    if (!table)
        return 1;
    char line[4096];
    int found = 0;
    while (fgets(line, sizeof line, table)) {
        int mountId = 0;
        unsigned ma = 0, mi = 0;
        if (sscanf(line, "%d %*d %u:%u", &mountId, &ma, &mi) == 3 && mountId == id) {
            if (major)
                *major = ma;
            if (minor)
                *minor = mi;
            found = 1;
            break;
        }
    }
    fclose(table);
    return found;
}

static void* watch_main(void* arg)
{
    struct watch* w = arg;
    for (;;) {
        struct pollfd p = {w->mountinfo, POLLPRI | POLLERR, 0};
        int ready = poll(&p, 1, DEVICE_CHECK_MS);
        if (ready < 0 && errno != EINTR)
            return NULL;
        if (!mount_listed(w->mountinfo, w->mountId, NULL, NULL))
            _exit(0);
        if (w->devicePath[0] && access(w->devicePath, F_OK) != 0 && errno == ENOENT)
            _exit(0);
    }
}

int kestrune_end_when_taken_away(const char* path)
{
    if (!path)
        return -1;
    int file = open(path, O_PATH | O_CLOEXEC);
    if (file < 0)
        return -1;
    struct watch* w = calloc(1, sizeof *w);
    if (!w) {
        close(file);
        return -1;
    }
    w->mountId = mount_id_of(file);
    close(file);
    w->mountinfo = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    unsigned major = 0, minor = 0;
    if (w->mountId < 0 || w->mountinfo < 0
        || !mount_listed(w->mountinfo, w->mountId, &major, &minor)) {
        if (w->mountinfo >= 0)
            close(w->mountinfo);
        free(w);
        return -1;
    }
    /* Major 0 is an anonymous device (tmpfs, overlay, network file systems): no block device
       to watch, only the mount. */
    if (major != 0) {
        snprintf(w->devicePath, sizeof w->devicePath, "/sys/dev/block/%u:%u", major, minor);
        if (access(w->devicePath, F_OK) != 0)
            w->devicePath[0] = '\0';
    }
    pthread_attr_t attr;
    pthread_t thread;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    int started = pthread_create(&thread, &attr, watch_main, w);
    pthread_attr_destroy(&attr);
    if (started != 0) {
        close(w->mountinfo);
        free(w);
        return -1;
    }
    /* The watch and its descriptor live until the process ends. */
    return 0;
}
