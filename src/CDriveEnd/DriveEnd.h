#ifndef KESTRUNE_DRIVE_END_H
#define KESTRUNE_DRIVE_END_H
/* The two endings of drive care: the process ends at once when the drive holding a file is
   taken away (status 0), and on a bus error (status 10). Plain C symbols. */

#ifdef __cplusplus
extern "C" {
#endif

/* Watches the mount that holds `path` (NUL-terminated UTF-8) on a thread of its own and ends
   the process with status 0 when that mount leaves the mount table or its block device is
   removed. Returns 0 when the watch is armed, -1 when it is not. */
int kestrune_end_when_taken_away(const char* path);

/* From now on a bus error ends the process at once with status 10. Cannot fail. */
void kestrune_end_on_bus_error(void);

#ifdef __cplusplus
}
#endif

#endif
