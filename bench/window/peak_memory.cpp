// Runs a command and writes the most memory it held (its peak resident size,
// in KB) to a file:   rw_peak_memory OUT_FILE COMMAND [ARGS...]
// The benchmark cannot ask for this itself: a process started straight from
// the benchmark inherits the benchmark's own peak in its count, so the command
// is started from this small process instead. Exits with the command's status.
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: rw_peak_memory OUT_FILE COMMAND [ARGS...]\n");
        return 2;
    }
    const pid_t child = fork();
    if (child < 0) return 2;
    if (child == 0) {
        execv(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    rusage use{};
    if (wait4(child, &status, 0, &use) != child) return 2;
    if (std::FILE* out = std::fopen(argv[1], "w")) {
        std::fprintf(out, "%ld\n", use.ru_maxrss);
        std::fclose(out);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
