// Libraries loaded at run time (Qt's platform plugins, Mesa's driver under EGL and everything
// they pull in) stay mapped until the process ends. LeakSanitizer scans the globals of mapped
// modules only: a block that an unloaded driver's globals still pointed to would be reported as
// a leak from "<unknown module>", which no rule can name, and a real leak inside a system
// library would lose the library's name that system_leaks.supp matches. Kept mapped, the first
// is reachable and the second keeps its name; leaks in our own code are reported as before.
//
// This definition in the test executable comes before the C library's (and the sanitizer's)
// in symbol lookup, so every module's dlclose calls reach it.
extern "C" int dlclose(void* /*handle*/) { return 0; }
