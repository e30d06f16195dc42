// Sanitizer settings of the `make test-asan` build, linked into every executable of that build
// so that a test binary, the application and a test's child process behave alike however they
// are started. Our own code gets no suppression: each entry names third-party code that keeps
// process-wide allocations until exit by design.

extern "C" {

const char *__asan_default_options()
{
    // Chromium (in the web engine) switches stacks; fake stacks would misread it. It also frees
    // some of its own objects through a type of another size when a page goes (every frame inside
    // libQt6WebEngineCore); that check cannot be narrowed to one library, so it is off.
    return "detect_stack_use_after_return=0:halt_on_error=1:strict_string_checks=0:new_delete_type_mismatch=0";
}

const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

const char *__lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n"
           "leak:libfontconfig.so\n"
           "leak:libQt6WebEngineCore.so\n";
}

} // extern "C"
