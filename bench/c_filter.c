/* A plain C filter doing per line what kelvane-convert does: the yardstick
   for its throughput. strtoll + strtod + localtime_r + snprintf. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

int main(void) {
    static char line[1 << 16];
    char out[128];
    while (fgets(line, sizeof line, stdin) != NULL) {
        long long whole = strtoll(line, NULL, 10);
        double real = strtod(line, NULL);
        double ms = (real - trunc(real)) * 1000.0;
        struct tm tm = {0};
        time_t t = (time_t)whole;
        int ok = whole >= 0 && localtime_r(&t, &tm) != NULL;
        int n = snprintf(out, sizeof out, "%4d-%2d-%2d, %2d:%2d:%2d.%3d\n", ok ? tm.tm_year + 1900 : 0,
                         ok ? tm.tm_mon + 1 : 0, ok ? tm.tm_mday : 0, ok ? tm.tm_hour : -1,
                         ok ? tm.tm_min : -1, ok ? tm.tm_sec : -1, (int)ms);
        fwrite(out, 1, (size_t)n, stdout);
    }
    return 0;
}
