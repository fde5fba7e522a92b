// Frame timer preloaded into a program (LD_PRELOAD) that draws with SDL: every
// buffer swap (SDL 2's SDL_GL_SwapWindow, SDL 1.2's SDL_GL_SwapBuffers) ends a
// frame. After SWAPSTAT_WARMUP frames it records SWAPSTAT_FRAMES frame times,
// then writes one JSON line (frame time min/median/mean/p99 in ms, process CPU
// per frame, peak RSS) to SWAPSTAT_OUT (stderr when unset) and ends the
// program (or, with SWAPSTAT_KEEP_RUNNING set, lets it run on untimed); a
// program that ends sooner reports the frames it drew. The same
// measurement for any program, whatever it reports itself.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

static long g_warmup = -1, g_frames = 600, g_seen = 0, g_recorded = 0;
static double *g_times = NULL, g_last = 0, g_cpu0 = 0;
static __thread int g_inside = 0;

static double Now(clockid_t c) {
    struct timespec t;
    clock_gettime(c, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static int Compare(const void* a, const void* b) {
    double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

static void Setup(void) {
    const char* w = getenv("SWAPSTAT_WARMUP");
    const char* f = getenv("SWAPSTAT_FRAMES");
    g_warmup = w ? atol(w) : 120;
    if (f && atol(f) > 0) g_frames = atol(f);
    g_times = calloc((size_t)g_frames, sizeof(double));
}

static void Report(void) {
    if (g_recorded == 0) return;
    double cpu = Now(CLOCK_PROCESS_CPUTIME_ID) - g_cpu0, sum = 0;
    for (long i = 0; i < g_recorded; ++i) sum += g_times[i];
    qsort(g_times, (size_t)g_recorded, sizeof(double), Compare);
    long p99 = (long)(0.99 * (double)(g_recorded - 1) + 0.5);
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    char line[512];
    snprintf(line, sizeof line,
             "{\"frames\":%ld,\"min_ms\":%.3f,\"median_ms\":%.3f,\"mean_ms\":%.3f,\"p99_ms\":%.3f,"
             "\"max_ms\":%.3f,\"cpu_ms_per_frame\":%.3f,\"peak_rss_kb\":%ld}\n",
             g_recorded, g_times[0] * 1e3, g_times[g_recorded / 2] * 1e3, sum / (double)g_recorded * 1e3,
             g_times[p99] * 1e3, g_times[g_recorded - 1] * 1e3, cpu / (double)g_recorded * 1e3, ru.ru_maxrss);
    const char* out = getenv("SWAPSTAT_OUT");
    FILE* f = out ? fopen(out, "w") : NULL;
    fputs(line, f ? f : stderr);
    if (f) fclose(f);
    g_recorded = 0;
}

__attribute__((destructor)) static void ReportAtExit(void) { Report(); }

static void FrameEnded(void) {
    if (g_warmup < 0) Setup();
    double now = Now(CLOCK_MONOTONIC);
    ++g_seen;
    if (g_seen == g_warmup + 1) g_cpu0 = Now(CLOCK_PROCESS_CPUTIME_ID);
    if (g_frames < 0) return;
    if (g_seen > g_warmup + 1) g_times[g_recorded++] = now - g_last;
    g_last = now;
    if (g_recorded == g_frames) {
        Report();
        if (!getenv("SWAPSTAT_KEEP_RUNNING")) _exit(0);
        g_frames = -1;  // done: nothing more is recorded
    }
}

void SDL_GL_SwapWindow(void* window) {
    static void (*real)(void*) = NULL;
    if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    real(window);
    if (!g_inside) FrameEnded();
}

void SDL_GL_SwapBuffers(void) {
    static void (*real)(void) = NULL;
    if (!real) real = (void (*)(void))dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers");
    g_inside = 1;
    real();
    g_inside = 0;
    FrameEnded();
}
