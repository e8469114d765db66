// Sanitizer settings for the programs that open the audio library, built
// into them in a sanitized build.
//
// Finding the default output device, the audio library opens every device
// ALSA's configuration names, and ALSA loads each device's plugin and then
// unloads it again. Some plugins pull in libraries (the AC-3 encoder's
// codec libraries) that allocate while they load and never free: after
// the unloading the leak checker finds that memory and cannot name where it
// came from. Full stack unwinding lets it see that the memory was taken
// while ALSA loaded a plugin, and that one cause is left out. Every other
// leak is still reported.
extern "C" {

const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

const char* __lsan_default_suppressions() { return "leak:snd_dlopen\n"; }

// Not a word at exit about the leaks left out: the game's terminal is the
// player's shell again by then.
const char* __lsan_default_options() { return "print_suppressions=0"; }

}  // extern "C"
