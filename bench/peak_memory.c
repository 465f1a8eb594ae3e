/* Runs a command and prints its peak resident memory in KiB to standard
   error, then exits with its status. Started from this small process, the
   command's peak is its own: a child forked from a large one (Python)
   counts the parent's pages until it runs another program. */
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        fputs("usage: peak_memory COMMAND [ARGUMENT]...\n", stderr);
        return 2;
    }
    const pid_t child = fork();
    if (child < 0) {
        perror("peak_memory: fork");
        return 2;
    }
    if (child == 0) {
        execv(argv[1], argv + 1);
        perror("peak_memory: exec");
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (wait4(child, &status, 0, &usage) < 0) {
        perror("peak_memory: wait4");
        return 2;
    }
    fprintf(stderr, "peak_memory: %ld\n", usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
