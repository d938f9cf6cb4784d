// Defaults for AddressSanitizer in every fuzzer. Long runs (10^7 inputs and more) otherwise end on the
// sanitizer's own bookkeeping: the quarantine of freed blocks and the allocation stacks it keeps grow
// past libFuzzer's memory limit. A crash report then lacks the stack of the allocation, not the access.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=0:malloc_context_size=0";
}
