// SPDX-License-Identifier: MIT
// Starts programs many times and reports what one start costs: the wall
// time and the CPU time (user + system, from wait4) of the child. A bash
// loop puts bash's own fork of itself into every figure and scatters with
// it; posix_spawn (vfork underneath) is what a judge's launcher costs.
//   spawn RUNS ROUNDS LIST
// LIST has one program a line: NAME, a tab, the file for its standard input
// ("-" for /dev/null), a tab, then its arguments separated by spaces.
// Rounds interleave the programs, every other round in reverse, so a change
// of load hits them alike. Prints per NAME the median over rounds of the
// microseconds a run: "NAME WALL CPU".
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

enum { kMaxPrograms = 64, kMaxArgs = 16, kMaxRounds = 1001 };

typedef struct {
    char name[64];
    char input[256];
    char* argv[kMaxArgs + 1];
    double wall[kMaxRounds];
    double cpu[kMaxRounds];
} Program;

static Program programs[kMaxPrograms];

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e6 + (double)t.tv_nsec / 1e3;
}

static double microseconds(struct timeval t) {
    return (double)t.tv_sec * 1e6 + (double)t.tv_usec;
}

// RUNS starts of one program; its wall and CPU time a run, in microseconds.
static int batch(const Program* p, long runs, double* wall, double* cpu) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, strcmp(p->input, "-") ? p->input : "/dev/null",
                                     O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    double used = 0;
    double start = now();
    for (long i = 0; i < runs; ++i) {
        pid_t pid;
        if (posix_spawn(&pid, p->argv[0], &actions, NULL, p->argv, environ) != 0) {
            perror(p->argv[0]);
            return -1;
        }
        int status;
        struct rusage usage;
        if (wait4(pid, &status, 0, &usage) != pid) {
            perror("wait4");
            return -1;
        }
        used += microseconds(usage.ru_utime) + microseconds(usage.ru_stime);
    }
    *wall = (now() - start) / (double)runs;
    *cpu = used / (double)runs;
    posix_spawn_file_actions_destroy(&actions);
    return 0;
}

static int compare(const void* a, const void* b) {
    double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

static double median(double* values, long n) {
    qsort(values, (size_t)n, sizeof *values, compare);
    return values[(n - 1) / 2];
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: spawn RUNS ROUNDS LIST\n");
        return 2;
    }
    long runs = atol(argv[1]), rounds = atol(argv[2]);
    if (runs < 1 || rounds < 1 || rounds > kMaxRounds) {
        fprintf(stderr, "spawn: RUNS >= 1, 1 <= ROUNDS <= %d\n", kMaxRounds);
        return 2;
    }
    FILE* list = fopen(argv[3], "r");
    if (!list) {
        perror(argv[3]);
        return 2;
    }
    int count = 0;
    static char lines[kMaxPrograms][1024];
    while (count < kMaxPrograms && fgets(lines[count], sizeof lines[count], list)) {
        char* line = lines[count];
        line[strcspn(line, "\n")] = '\0';
        char* name = strtok(line, "\t");
        char* input = strtok(NULL, "\t");
        char* args = strtok(NULL, "\t");
        if (!name || !input || !args) continue;
        Program* p = &programs[count];
        snprintf(p->name, sizeof p->name, "%s", name);
        snprintf(p->input, sizeof p->input, "%s", input);
        int n = 0;
        for (char* a = strtok(args, " "); a && n < kMaxArgs; a = strtok(NULL, " "))
            p->argv[n++] = a;
        p->argv[n] = NULL;
        if (n > 0) ++count;
    }
    fclose(list);
    for (long r = 0; r < rounds; ++r) {
        for (int k = 0; k < count; ++k) {
            Program* p = &programs[r % 2 ? count - 1 - k : k];
            if (batch(p, runs, &p->wall[r], &p->cpu[r]) != 0) return 1;
        }
    }
    for (int k = 0; k < count; ++k) {
        Program* p = &programs[k];
        printf("%s %.1f %.1f\n", p->name, median(p->wall, rounds), median(p->cpu, rounds));
    }
    return 0;
}
