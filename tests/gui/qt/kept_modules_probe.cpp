// A module that only the kept-modules check loads.
extern "C" int velmora_kept_modules_probe() { return 1; }
