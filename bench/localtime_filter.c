/* The platform's own share of kelvane-convert's work: the copy filter plus
   one localtime_r per line, of the whole seconds before the line's point,
   and nothing else (one process). On lines in random order every line needs
   its own call, so half of this filter's time is what two processes cannot
   go below. */
#include <stdio.h>
#include <string.h>
#include <time.h>

int main(void) {
    static char in[1 << 16];
    static char out[(1 << 16) + 32];
    static const char line[] = "2008- 2-26, 10:40: 0.700\n";
    size_t used = 0;
    size_t carried = 0; /* bytes of a line not yet ended, at the start of in */
    size_t got;
    for (;;) {
        got = fread(in + carried, 1, sizeof in - carried, stdin);
        const char* p = in;
        const char* end = in + carried + got;
        const char* lf;
        while ((lf = memchr(p, '\n', (size_t)(end - p))) != NULL || (got == 0 && p != end)) {
            const char* stop = lf != NULL ? lf : end;
            time_t t = 0;
            for (; p < stop && *p >= '0' && *p <= '9'; ++p) {
                t = t * 10 + (*p - '0');
            }
            struct tm tm;
            localtime_r(&t, &tm); /* a library call: never left out */
            memcpy(out + used, line, sizeof line - 1);
            used += sizeof line - 1;
            if (used >= 1 << 16) {
                fwrite(out, 1, used, stdout);
                used = 0;
            }
            p = stop == end ? end : stop + 1;
        }
        if (got == 0) {
            break;
        }
        carried = (size_t)(end - p);
        memmove(in, p, carried);
        if (carried == sizeof in) {
            carried = 0; /* a line longer than the buffer counts as more than one */
        }
    }
    fwrite(out, 1, used, stdout);
    return 0;
}
