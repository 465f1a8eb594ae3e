/* The floor for kelvane-convert's throughput: reads every line and writes a
   fixed 25-byte line for each, converting nothing, with the same buffering
   (64 KiB reads, output written in 64 KiB pieces). */
#include <stdio.h>
#include <string.h>

int main(void) {
    static char in[1 << 16];
    static char out[(1 << 16) + 32];
    static const char line[] = "2008- 2-26, 10:40: 0.700\n";
    size_t used = 0;
    int pending = 0; /* bytes of a line not yet ended */
    size_t got;
    while ((got = fread(in, 1, sizeof in, stdin)) > 0) {
        const char* p = in;
        const char* end = in + got;
        const char* lf;
        while ((lf = memchr(p, '\n', (size_t)(end - p))) != NULL) {
            memcpy(out + used, line, sizeof line - 1);
            used += sizeof line - 1;
            if (used >= 1 << 16) {
                fwrite(out, 1, used, stdout);
                used = 0;
            }
            p = lf + 1;
        }
        pending = p != end;
    }
    if (pending) {
        memcpy(out + used, line, sizeof line - 1);
        used += sizeof line - 1;
    }
    fwrite(out, 1, used, stdout);
    return 0;
}
