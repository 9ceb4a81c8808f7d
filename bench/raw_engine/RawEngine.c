/* orvx-raw-engine: the bare CLIPS library on a program file, as a reference for the test
 * run's benchmark. It loads the file, resets, runs and prints every firing's rule name and
 * then the number of firings, and nothing else: no limits, no separate process, no
 * encoding, no facts listed.
 *
 *   orvx-raw-engine PROGRAM
 */
#include <clips.h>

#include <stdio.h>

static long long fired = 0;

static void printFiring(void* env, void* activation)
{
    ++fired;
    fputs("FIRE ", stdout);
    fputs(EnvGetActivationName(env, activation), stdout);
    fputc('\n', stdout);
}

int main(int argc, char** argv)
{
    void* env;
    if (argc != 2) {
        fputs("usage: orvx-raw-engine PROGRAM\n", stderr);
        return 2;
    }
    env = CreateEnvironment();
    if (!env)
        return 3;
    if (EnvLoad(env, argv[1]) != 1) {
        fprintf(stderr, "orvx-raw-engine: cannot load %s\n", argv[1]);
        return 1;
    }
    EnvAddBeforeRunFunction(env, "count", printFiring, 0);
    EnvReset(env);
    EnvRun(env, -1);
    printf("fired %lld\n", fired);
    fflush(stdout);
    return 0;
}
